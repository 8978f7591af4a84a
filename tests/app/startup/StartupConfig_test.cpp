// The start-up's configuration inputs: the settings table, the logging set-up and the
// locale text file.
#include <gtest/gtest.h>

#include "CleanWorld.h"
#include "FileWatch.h"
#include "TestSupport.h"
#include "app/LocaleText.h"
#include "app/LoggingSetup.h"
#include "app/StartupSettings.h"
#include "foundation/AppConfig.h"
#include "platform/log/Loging.h"

namespace stdfs = std::filesystem;
using vt::test::ScratchDir;
using vt::test::WriteFile;

namespace {

// Parses the text into the process-wide CAppConfig and reads the settings out of it. The Release
// before the load keeps keys of an earlier call from leaking into this one; the Release after it
// means callers check settings that no longer have a live config behind them. The parse check is
// non-fatal, so malformed XML marks the test failed but still returns settings. The name given
// with the buffer is the one that warnings quote.
SStartupSettings ReadFrom(const std::string& xml) {
  CAppConfig::Release();
  CAppConfig* config = CAppConfig::GetInstance();
  EXPECT_EQ(config->LoadFromBuffer(xml, "appsettings.xml"), 1);
  SStartupSettings settings = ReadStartupSettings(*config);
  CAppConfig::Release();
  return settings;
}

} // namespace

// For the boredom bounds, false means absent: they are pointer-like, and the next test
// dereferences them. A missing charset key gives 204, which is not what an unrecognised word gives
// (238).
TEST(StartupSettings, MissingKeysKeepTheirDefaults) {
  const SStartupSettings s = ReadFrom("<AppSettings/>");
  EXPECT_EQ(s.edit, 0);
  EXPECT_EQ(s.timerElapse, 66);
  EXPECT_FALSE(s.minimumEdge || s.minimumClickDistance || s.idleOnFinishPlay);
  EXPECT_FALSE(s.boredomMin || s.boredomMax || s.horizontalRadius);
  EXPECT_EQ(s.charSet, 204);
  EXPECT_FALSE(s.HasFont());
}

// The three FontStyle elements combine into one value: Bold and Italic make 3, and the lower-case
// repeat leaves it at 3 instead of adding to it. Boredom is read from attributes, and the radius
// from an element nested in Characters.
TEST(StartupSettings, ReadsEveryKeyOfTheTable) {
  const SStartupSettings s = ReadFrom(
      "<AppSettings><Edit>1</Edit><timer_elapse>40</timer_elapse>"
      "<minimum_edge>120</minimum_edge><minimum_click_distance>25</minimum_click_distance>"
      "<IdleOnFinishPlay>0</IdleOnFinishPlay><Font>DejaVu Sans</Font><FontSize>14</FontSize>"
      "<FontStyle>Bold</FontStyle><FontStyle>Italic</FontStyle><FontStyle>bold</FontStyle>"
      "<LanguageCharset>Polish</LanguageCharset><Boredom min='12.5' max='31'/>"
      "<Characters><HorizontalRadius>7</HorizontalRadius></Characters></AppSettings>");
  EXPECT_EQ(s.edit, 1);
  EXPECT_EQ(s.timerElapse, 40);
  EXPECT_EQ(s.minimumEdge, 120);
  EXPECT_EQ(s.minimumClickDistance, 25);
  EXPECT_EQ(s.idleOnFinishPlay, false);
  EXPECT_EQ(s.font, "DejaVu Sans");
  EXPECT_EQ(s.fontSize, 14);
  EXPECT_EQ(s.fontStyle, 3u);
  EXPECT_EQ(s.charSet, 238);
  EXPECT_FLOAT_EQ(*s.boredomMin, 12.5f);
  EXPECT_FLOAT_EQ(*s.boredomMax, 31.0f);
  EXPECT_EQ(s.horizontalRadius, 7);
  EXPECT_TRUE(s.HasFont());
}

// The charset word is matched with its case: "Russian" gives 204, while "russian" and an empty
// element both give 238. The idle flag is true for positive numbers, not for non-zero ones: 1 and
// 7 set it, -3 does not. The single word BoldItalic yields the same 3 as separate Bold and Italic
// elements.
TEST(StartupSettings, CharsetAndFlagsFollowTheirExactWords) {
  struct Row {
    const char* xml;
    uint8_t charSet;
    bool idle;
    uint32_t style;
  };
  const Row rows[] = {
      {"<LanguageCharset>Russian</LanguageCharset><IdleOnFinishPlay>1</IdleOnFinishPlay>", 204,
       true, 0},
      {"<LanguageCharset>russian</LanguageCharset><IdleOnFinishPlay>-3</IdleOnFinishPlay>", 238,
       false, 0},
      {"<LanguageCharset/><IdleOnFinishPlay>7</IdleOnFinishPlay><FontStyle>BoldItalic</FontStyle>",
       238, true, 3},
  };
  for (const Row& row : rows) {
    const SStartupSettings s = ReadFrom(std::string("<AppSettings>") + row.xml + "</AppSettings>");
    EXPECT_EQ(s.charSet, row.charSet) << row.xml;
    EXPECT_EQ(s.idleOnFinishPlay, row.idle) << row.xml;
    EXPECT_EQ(s.fontStyle, row.style) << row.xml;
  }
}

// Face and size are both required, so either one alone leaves HasFont false, and a size written as
// 0 counts the same as no size.
TEST(StartupSettings, FontCheckNeedsFaceAndNonZeroSize) {
  EXPECT_FALSE(ReadFrom("<AppSettings><Font>X</Font></AppSettings>").HasFont());
  EXPECT_FALSE(
      ReadFrom("<AppSettings><Font>X</Font><FontSize>0</FontSize></AppSettings>").HasFont());
  EXPECT_FALSE(ReadFrom("<AppSettings><FontSize>12</FontSize></AppSettings>").HasFont());
  // Only zero is refused: a negative size goes on to the font.
  EXPECT_TRUE(
      ReadFrom("<AppSettings><Font>X</Font><FontSize>-12</FontSize></AppSettings>").HasFont());
}

// Both limits are inclusive and the size limit applies to the magnitude: 128 and -128 pass, 129
// and -129 do not. A refusal makes HasFont false and leaves its reason in fontRefused. In the last
// row name and size are both beyond their limits, and the warning looked for is the one about the
// name.
TEST(StartupSettings, AbsurdFontSizesAndNamesAreRefusedWithAWarning) {
  struct Row {
    std::string font;
    std::string size;
    bool taken;
    const char* warning; // "" when none
  };
  // Built from the constant so that it sits exactly on the limit; one more "F" makes the 80
  // characters of the refused row. The expected text spells out 79, so a change of the constant
  // needs a change there too.
  const std::string longest(kMaxFontNameLength, 'F');
  const Row rows[] = {
      {"DejaVu Sans", "14", true, ""},
      {"DejaVu Sans", "128", true, ""},
      {"DejaVu Sans", "-128", true, ""},
      {longest, "14", true, ""},
      {"DejaVu Sans", "129", false, "\"FontSize\" 129 is beyond 128"},
      {"DejaVu Sans", "-129", false, "\"FontSize\" -129 is beyond 128"},
      {"DejaVu Sans", "99999999", false, "\"FontSize\" 99999999 is beyond 128"},
      {longest + "F", "14", false, "has 80 characters, more than 79"},
      {std::string(1 << 20, 'x'), "99999999", false, "has 1048576 characters"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.size + " " + std::to_string(row.font.size()));
    // Must exist before ReadFrom runs, because the warnings are logged during the read.
    vt::test::LogCapture log;
    const SStartupSettings s = ReadFrom("<AppSettings><Font>" + row.font + "</Font><FontSize>" +
                                        row.size + "</FontSize></AppSettings>");
    EXPECT_EQ(s.HasFont(), row.taken);
    EXPECT_EQ(s.fontRefused.empty(), row.taken);
    if (row.taken) {
      EXPECT_FALSE(log.Contains("refused"));
      continue;
    }
    // Font and FontSize both begin with F, so this prefix fits a refusal of either key.
    EXPECT_TRUE(log.Contains("appsettings.xml: \"F")) << s.fontRefused;
    EXPECT_TRUE(log.Contains(row.warning)) << s.fontRefused;
    // A refused name is quoted by its start only.
    for (const SLogRecord& record : log.Records()) EXPECT_LT(record.message.size(), 400u);
  }
}

// SetupLogging changes the root threshold of the process-wide CLoging, which would otherwise carry
// over into later tests. The fixture therefore saves that level (a null name means the root) and
// puts it back afterwards. Each test gets a new fixture object and with it its own scratch folder.
class SetupLoggingTest : public vt::test::CleanWorld {
protected:
  void SetUp() override { m_saved = CLoging::GetInstance()->GetLoggerPriority(nullptr); }
  void TearDown() override {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, m_saved);
    vt::test::ReleaseWorld();
  }
  ScratchDir dir;
  int m_saved = 0;
};

TEST_F(SetupLoggingTest, RootThresholdAndSubLogFilesUnderTheResourceFolder) {
  WriteFile(dir / "appsettings.xml",
            "<AppSettings><Loging path='' priority='WARN_LOG_LEVEL'>"
            "<SubLog name='TestAstel' filename='astel.log' priority='TRACE_LOG_LEVEL'/>"
            "<SubLog name='TestBroken' priority='TRACE_LOG_LEVEL'/>"
            "<SubLog name='TestDovrik' filename='dovrik.log' priority='ERROR_LOG_LEVEL'/>"
            "</Loging></AppSettings>");
  ASSERT_TRUE(SetupLogging(dir.Path().string(), (dir / "appsettings.xml").string()));
  CLoging* log = CLoging::GetInstance();
  EXPECT_EQ(log->GetLoggerPriority(nullptr), 30000);
  EXPECT_EQ(log->GetLoggerPriority("TestAstel"), 0);
  // The SubLog without a file is skipped and does not shift the next one's level.
  EXPECT_EQ(log->GetLoggerPriority("TestDovrik"), 40000);
  // Level 0 is far below the root's 30000, so the line reaches the file only by the sub-log's own
  // threshold of 0. The file is read back at once, so the text has to be on disk when Log returns.
  log->Log("TestAstel", 0, "t", "t", "a line for the sub-log");
  EXPECT_NE(vt::test::ReadFile(dir / "astel.log").find("a line for the sub-log"),
            std::string::npos);
}

// A false result does not mean that nothing changed. The path is needed before the root level is
// applied, so a missing path leaves the level alone, while a missing SubLog is noticed only after
// the root has been set to 20000.
TEST_F(SetupLoggingTest, StopsAtTheFirstMissingKey) {
  WriteFile(dir / "nopath.xml", "<AppSettings><Loging priority='INFO_LOG_LEVEL'/></AppSettings>");
  const int before = CLoging::GetInstance()->GetLoggerPriority(nullptr);
  EXPECT_FALSE(SetupLogging(dir.Path().string(), (dir / "nopath.xml").string()));
  EXPECT_EQ(CLoging::GetInstance()->GetLoggerPriority(nullptr), before);

  WriteFile(dir / "nosub.xml",
            "<AppSettings><Loging path='' priority='INFO_LOG_LEVEL'/></AppSettings>");
  EXPECT_FALSE(SetupLogging(dir.Path().string(), (dir / "nosub.xml").string()));
  EXPECT_EQ(CLoging::GetInstance()->GetLoggerPriority(nullptr), 20000);

  EXPECT_FALSE(SetupLogging(dir.Path().string(), (dir / "missing.xml").string()));
}

// A sub-log's file is a file of the resource folder: a name that leads out of it is refused
// with one warning (file, line, name) and the sub-log writes to "<name>.log" there instead;
// nothing appears outside the folder. A name that climbs and comes back inside is kept.
TEST_F(SetupLoggingTest, SubLogFilesOutsideTheResourceFolderAreRefused) {
  // The resource folder lies one level below the scratch folder, so a name such as
  // "../outside.log" would land where FilesOutside can find it.
  const stdfs::path res = dir / "res";
  const std::string outside = (dir / "outside.log").string();
  struct Row {
    std::string fileName;
    bool refused;
    std::string writesTo; // relative to the resource folder
  };
  const Row rows[] = {
      {outside, true, ""},
      {"../outside.log", true, ""},
      {"..\\outside.log", true, ""},
      {"..\\../res/../outside.log", true, ""},
      {"sub/../../outside.log", true, ""},
      {"C:\\outside.log", true, ""},
      {"sub/../inside.log", false, "inside.log"},
      {"sub\\..\\inside2.log", false, "inside2.log"},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fileName);
    // A new name for each row gives each refused sub-log its own fallback file; with a shared one,
    // a line from an earlier row could satisfy a later check.
    const std::string name = "TestHostile" + std::to_string(++n);
    WriteFile(res / "appsettings.xml",
              "<AppSettings><Loging path='' priority='WARN_LOG_LEVEL'>\n"
              "<SubLog name='" +
                  name + "' filename='" + row.fileName +
                  "' priority='TRACE_LOG_LEVEL'/>\n</Loging></AppSettings>");
    vt::test::LogCapture capture;
    ASSERT_TRUE(SetupLogging(res.string(), (res / "appsettings.xml").string()));
    EXPECT_EQ(capture.Count("line 2: SubLog \"" + name + "\": filename \"" + row.fileName +
                            "\" is not a file inside the resource folder"),
              row.refused ? 1 : 0);
    CLoging::GetInstance()->Log(name.c_str(), 0, "t", "t", "line of %s", name.c_str());
    const stdfs::path file = res / (row.refused ? name + ".log" : row.writesTo);
    EXPECT_NE(vt::test::ReadFile(file).find("line of " + name), std::string::npos) << file;
    // Checked after the Log call, so a stray file shows whether it was created during set-up or by
    // the first write.
    EXPECT_EQ(vt::test::FilesOutside(dir.Path(), res), std::vector<std::string>{});
  }
}

// Lines are assigned by position: first name, second name, delete question, overwrite question.
// The result is the number of lines taken, and the final line break does not count as a fourth. A
// receiver without a line keeps its earlier value, and CRLF and LF endings may be mixed.
TEST(LocaleText, LinesGoToTheirReceiversWithoutLineEnds) {
  ScratchDir dir;
  std::filesystem::create_directories(dir / "usermenu_scr");
  WriteFile(dir / "usermenu_scr/locale_text.", "Tevo\r\nBramsel\nUsunąć zapis?\n");
  SLocaleText text;
  text.overwriteQuestion = "built-in";
  EXPECT_EQ(LoadLocaleText(dir.Path().string(), text), 3);
  EXPECT_EQ(text.firstCharacterName, "Tevo");
  EXPECT_EQ(text.secondCharacterName, "Bramsel");
  EXPECT_EQ(text.deleteQuestion, "Usunąć zapis?");
  EXPECT_EQ(text.overwriteQuestion, "built-in");
}

// The fifth line, the menu's question before quitting a running game, came later: a file of
// the four first lines is whole and says nothing.
TEST(LocaleText, AFifthLineIsTheQuitQuestionAndFourLinesAreWhole) {
  ScratchDir dir;
  std::filesystem::create_directories(dir / "usermenu_scr");
  WriteFile(dir / "usermenu_scr/locale_text.", "A\nB\nDelete?\nOverwrite?\n");
  SLocaleText text;
  text.quitQuestion = "built-in";
  {
    vt::test::LogCapture log;
    EXPECT_EQ(LoadLocaleText(dir.Path().string(), text), 4);
    EXPECT_FALSE(log.Contains("lines"));
  }
  EXPECT_EQ(text.quitQuestion, "built-in");
  // Six lines give 5: the text after the quit question is neither counted nor stored.
  WriteFile(dir / "usermenu_scr/locale_text.", "A\nB\nDelete?\nOverwrite?\nQuit?\r\nmore\n");
  EXPECT_EQ(LoadLocaleText(dir.Path().string(), text), 5);
  EXPECT_EQ(text.overwriteQuestion, "Overwrite?");
  EXPECT_EQ(text.quitQuestion, "Quit?");
}

// The first load has to run before the file is created, since it shows that a missing file returns
// 0 and leaves preset text alone.
TEST(LocaleText, MissingFileChangesNothingAndLegacyBytesAreConverted) {
  ScratchDir dir;
  SLocaleText text;
  text.firstCharacterName = "kept";
  EXPECT_EQ(LoadLocaleText(dir.Path().string(), text), 0);
  EXPECT_EQ(text.firstCharacterName, "kept");

  // Found without regard to case, as data written for a case-insensitive disk expects.
  std::filesystem::create_directories(dir / "UserMenu_Scr");
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // "d" would become part of \xB9. The bytes B3 and B9 stand for "ł" and "ą".
  WriteFile(dir / "UserMenu_Scr/Locale_Text.", "B\xB3\xB9"
                                               "d\n"); // "Błąd" in Windows-1250
  vt::test::LogCapture log;
  EXPECT_EQ(LoadLocaleText(dir.Path().string(), text), 1);
  EXPECT_EQ(text.firstCharacterName, "Błąd");
  EXPECT_TRUE(log.Contains("not UTF-8"));
}
