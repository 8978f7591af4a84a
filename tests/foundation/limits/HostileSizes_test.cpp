// Files past the bound of their kind go through the real readers: made sparse on disk, or
// packed as zeros (which compress to almost nothing), so no test writes gigabytes. Each is
// refused before it is read, with a warning naming it and the reason, in a fraction of the
// time reading it would take.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CleanWorld.h"
#include "TestSupport.h"
#include "foundation/AppConfig.h"
#include "foundation/ResourcePacks.h"
#include "foundation/XmlFile.h"
#include "platform/DataLimits.h"
#include "platform/fs/FileSystem.h"
#include "platform/pack/PackWriter.h"

namespace stdfs = std::filesystem;
using vt::test::LogCapture;
using vt::test::ScratchDir;
using namespace vt::limits;

namespace {

constexpr std::uint64_t kGiB = 1024 * kMiB;
// Refusing reads no data: far below what reading even the smallest case would take.
constexpr auto kQuick = std::chrono::milliseconds(500);

// A file of that size that holds no blocks on the disk.
void MakeSparse(const stdfs::path& path, std::uint64_t size) {
  stdfs::create_directories(path.parent_path());
  { std::ofstream create(path, std::ios::binary); }
  stdfs::resize_file(path, size);
}

std::chrono::steady_clock::duration Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::steady_clock::now() - start;
}

struct SHostileFile {
  const char* name;
  std::uint64_t size;
  std::uint64_t bound; // of the file's kind
};

// One of each kind, past its bound; the sizes the stranger's game had where it had one.
const SHostileFile kHostileFiles[] = {
    {"prolog.xml", 20 * kGiB, kMaxXmlFileBytes},
    {"appsettings.xml", 1 * kGiB, kMaxXmlFileBytes},
    {"Sounds/walksounds.xml", kMaxXmlFileBytes + 1, kMaxXmlFileBytes},
    {"locations/PROLOG/quay/quay_front.png", 3 * kGiB, kMaxPictureFileBytes},
    {"locations/PROLOG/quay/quay.JPG", 2 * kGiB, kMaxPictureFileBytes},
    {"Sounds/Music/quay.ogg", 1 * kGiB, kMaxSoundFileBytes},
    {"Sounds/Fx/door.wav", 4 * kGiB, kMaxSoundFileBytes},
    {"animations/Tevo_idle/Tevo_idle.anf", 2 * kMiB, kMaxAnimationFileBytes},
    {"usermenu_scr/font_names.dat", 1 * kGiB, kMaxWidthTableBytes},
    {"usermenu_scr/locale_text.", 1 * kGiB, kMaxOtherFileBytes},
};

} // namespace

TEST(HostileSizes, EveryKindHasABoundFarAboveTheSampleAndFarBelowMemory) {
  for (const SHostileFile& file : kHostileFiles) {
    const SFileBound bound = FileBoundFor(file.name);
    EXPECT_EQ(bound.maxBytes, file.bound) << file.name;
    EXPECT_GE(bound.maxBytes, 64 * kKiB) << file.name;
    EXPECT_LE(bound.maxBytes, 128 * kMiB) << file.name;
  }
  // Case and '\' do not change the kind.
  EXPECT_EQ(FileBoundFor("A\\B\\PROLOG.XML").maxBytes, kMaxXmlFileBytes);
}

TEST(HostileSizes, WholeFileReadsRefuseFilesPastTheirBoundUnread) {
  ScratchDir dir;
  for (const SHostileFile& file : kHostileFiles) {
    SCOPED_TRACE(file.name);
    const stdfs::path path = dir / file.name;
    MakeSparse(path, file.size);
    LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    std::vector<char> bytes;
    std::string reason;
    EXPECT_FALSE(vt::fs::ReadWholeFile(path, bytes, FileBoundFor(file.name), &reason));
    EXPECT_LT(Since(start), kQuick);
    EXPECT_TRUE(bytes.empty());
    EXPECT_NE(reason.find("it is " + std::to_string(file.size) + " bytes"), std::string::npos)
        << reason;
    EXPECT_NE(reason.find(std::to_string(file.bound)), std::string::npos) << reason;
    EXPECT_TRUE(log.Contains(path.string())) << "the warning names the file";
    // The bound of the name is the default one.
    EXPECT_FALSE(vt::fs::ReadWholeFile(path, bytes));
    size_t size = 0;
    EXPECT_EQ(vt::fs::ReadWholeFileBuffer(path, 1, file.bound, size), nullptr);
    stdfs::remove(path);
  }
}

TEST(HostileSizes, AFileAtItsBoundIsStillRead) {
  ScratchDir dir;
  const stdfs::path path = dir / "animations/a/a.anf";
  MakeSparse(path, kMaxAnimationFileBytes);
  std::vector<char> bytes;
  EXPECT_TRUE(vt::fs::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes.size(), kMaxAnimationFileBytes);
}

class HostileSizesReaders : public vt::test::CleanWorld {};

TEST_F(HostileSizesReaders, AnActFileOrSettingsPastTheBoundAreRefusedNamingFileAndReason) {
  ScratchDir dir;
  const stdfs::path act = dir / "prolog.xml";
  MakeSparse(act, 20 * kGiB);
  {
    LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    CXmlFile file(act.string());
    EXPECT_EQ(file.Open(0, "Act"), XML_PARSE_FAILED);
    EXPECT_LT(Since(start), kQuick);
    EXPECT_TRUE(log.Contains("Could not read XML file \"" + act.string() +
                             "\": it is 21474836480 bytes, more than the 16777216 bytes an XML "
                             "file may have"));
  }
  const stdfs::path settings = dir / "appsettings.xml";
  MakeSparse(settings, 1 * kGiB);
  LogCapture log;
  EXPECT_EQ(CAppConfig::GetInstance()->Load(settings.string()), XML_PARSE_FAILED);
  EXPECT_TRUE(log.Contains(settings.string() + "\": it is 1073741824 bytes"));
}

namespace {

// A pack of one compressed entry made of size zero bytes: its file holds a thousandth of that.
stdfs::path PackOfZeros(const ScratchDir& dir, const std::string& name, std::uint64_t size) {
  const stdfs::path zeros = dir / "zeros";
  MakeSparse(zeros, size);
  const stdfs::path pack = dir / "res/graphics.pac";
  CPackWriter writer;
  EXPECT_TRUE(writer.Create(pack));
  EXPECT_TRUE(writer.AddFileFromDisk(name, zeros, true));
  EXPECT_TRUE(writer.Close());
  stdfs::remove(zeros);
  return pack;
}

} // namespace

TEST_F(HostileSizesReaders, APackEntryPastItsKindsBoundIsRefusedBeforeItIsInflated) {
  ScratchDir dir;
  const std::uint64_t size = kMaxPictureFileBytes + kMiB;
  const stdfs::path pack = PackOfZeros(dir, "locations/quay/quay_front.png", size);
  EXPECT_LT(stdfs::file_size(pack), 256 * kKiB);
  CPackReader reader;
  ASSERT_TRUE(reader.Load(pack.string().c_str()));
  LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  void* data = nullptr;
  int read = 0;
  std::string refusal;
  const std::string path = (dir / "res/locations/quay/quay_front.png").string();
  EXPECT_EQ(reader.ReadFileFromPath(path.c_str(), &data, &read, &refusal), nullptr);
  EXPECT_EQ(data, nullptr);
  EXPECT_LT(Since(start), kQuick);
  EXPECT_EQ(refusal, "it is " + std::to_string(size) + " bytes, more than the " +
                         std::to_string(kMaxPictureFileBytes) + " bytes a picture may have");
  EXPECT_TRUE(log.Contains("quay_front.png\" is not read: it is " + std::to_string(size)));
  EXPECT_FALSE(log.Contains("File not found")) << "it is there, only refused";
}

namespace {

uint32_t Little32(const std::string& bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
         uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

void SetLittle32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

} // namespace

TEST_F(HostileSizesReaders, AnEntryLongerThanItsHeaderSaysIsDamagedForThatReason) {
  ScratchDir dir;
  const stdfs::path pack = dir / "graphics.pac";
  const std::string content(4000, 'x');
  {
    CPackWriter writer;
    ASSERT_TRUE(writer.Create(pack));
    ASSERT_TRUE(writer.AddRawEntry("quay.png", content.data(), content.size()));
    ASSERT_TRUE(writer.Close());
  }
  // The uncompressed size, one byte short, in the local header (offset 22) and in the
  // central directory's entry (offset 24) alike: the stored data holds one byte more.
  std::string bytes = vt::test::ReadFile(pack);
  const size_t local = bytes.find("PK\x03\x04");
  const size_t central = bytes.find("PK\x01\x02");
  ASSERT_NE(local, std::string::npos);
  ASSERT_NE(central, std::string::npos);
  ASSERT_EQ(Little32(bytes, local + 22), content.size());
  SetLittle32(bytes, local + 22, uint32_t(content.size() - 1));
  SetLittle32(bytes, central + 24, uint32_t(content.size() - 1));
  vt::test::WriteFile(pack, bytes);

  CFileLibrary library;
  ASSERT_TRUE(library.Load(pack.string().c_str()));
  auto file = library.OpenFile("quay.png");
  ASSERT_NE(file, nullptr);
  LogCapture log;
  std::vector<char> buffer(content.size());
  EXPECT_EQ(file->Read(buffer.data(), int(buffer.size())), -1);
  EXPECT_TRUE(log.Contains("\"quay.png\" is damaged (3999 of 3999 bytes read): its data holds "
                           "more than the 3999 bytes its header declares"));
  EXPECT_FALSE(log.Contains("No error"));
}
