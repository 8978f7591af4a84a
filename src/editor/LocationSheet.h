#pragma once
// The location editor as the editor host drives it: the model over the program's location,
// its pages, the editing half of the editor frame and the editor's Tevo, with the host's
// choosers and message boxes. The program makes one when "Edit" is 1 and hands it to the host.

#include <memory>

#include "editor/ChooserHost.h"
#include "editor/EditorFrame.h"
#include "editor/EditorFrameTevo.h"
#include "editor/EditorSheet.h"
#include "editor/LocationEditor.h"
#include "editor/LocationPages.h"

class CRenderDevice;
class CSprite;

class CLocationSheet : public IEditorSheet {
public:
  CLocationSheet(CLocation& location, IEditorMessages& messages, CChooserHost& choosers);

  // The device and sprite the logic map's channels are drawn with (null: keep the old one).
  void SetDevice(CRenderDevice* device, CSprite* sprite) {
    m_editor.MapView().SetDevice(device, sprite);
  }
  void ReleaseTextures() { m_editor.MapView().ReleaseTextures(); }
  // Where the sheet first appears.
  void SetPlace(const SSheetPlace& place) { m_place = place; }
  // A script driving the program from outside finds the sheet's items in this file (empty:
  // none is written).
  void SetItemsFile(const std::string& path);

  CLocationEditor& Editor() { return m_editor; }
  CLocationPages& Pages() { return m_pages; }
  CEditorFrame& Frame() { return m_frame; }

  // ---- IEditorSheet
  void EditLocations(const std::filesystem::path& editorFolder) override;
  bool SheetShown() const override { return m_pages.SheetShown(); }
  void CloseSheet() override { m_pages.CloseSheet(); }
  void RequestLeave(std::function<void()> then) override { m_pages.RequestLeave(std::move(then)); }
  void Draw(const std::function<void()>& animationTool) override;
  bool ShowMaps() const override { return m_pages.ShowMaps(); }
  void DrawMapView(int scrollX, int scrollY) override { m_editor.MapView().Draw(scrollX, scrollY); }
  void UpdateFrame(const SInputState& input, float dt) override { m_frame.Update(input, dt); }

private:
  // The pages ask through the host's choosers.
  class CChooser : public IEditorChooser {
  public:
    explicit CChooser(CChooserHost& host) : m_host(host) {}
    void ChooseFile(const std::string& title, const std::string& folder,
                    const std::string& extension, Done done) override {
      m_host.ChooseFile(title, folder, extension, std::move(done));
    }
    void ChooseFolder(const std::string& prompt, const std::string& folder, Done done) override {
      m_host.ChooseFolder(prompt, folder, std::move(done));
    }

  private:
    CChooserHost& m_host;
  };

  CLocationEditor m_editor;
  CEditorTevo m_tevo;
  CChooser m_chooser;
  CLocationPages m_pages;
  CEditorFrame m_frame;
  SSheetPlace m_place;
  std::string m_itemsFile;
  int m_drawn = 0;
  bool m_itemsFileFailing = false; // the last write failed (and was reported)
};
