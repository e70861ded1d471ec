/*
 * Builds one window that serves first as the start-up splash and then as the about dialog, and
 * supplies the version and date text it displays. The version and build date come from the
 * resources of the module this code is linked into; a caller hands them to the constructor, which
 * formats them once into a label. MakeSplash and MakeDialog rearrange the same controls, so either
 * can follow the other, and Execute then runs the form modally.
 */
#include "cad/editor/kcad_about_box.h"

#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/library.h"
#include "platform/modal_form.h"
#include "platform/resource_bundle.h"
#include "platform/version_info.h"

namespace kv::cad {

namespace {

using platform::FromUtf8;

constexpr int kPictureWidth = 402, kPictureHeight = 242;

const char* const kContacts[] = {"KAVRO Technology", "Система автоматизированного проектирования",
                                 "Заставка KavroCAD"};

// The module is found through the address of a function inside it, so the resources read are this
// library's own even when another program loads it. The static reference opens the bundle once, on
// first use.
const platform::TResourceBundle& OwnResources() {
  static const platform::TResourceBundle& bundle = *[] {
    auto* b = new platform::TResourceBundle;  // lives as long as the library
    b->Open(platform::ModuleFileOf(reinterpret_cast<const void*>(&KcadVersionText)));
    return b;
  }();
  return bundle;
}

}  // namespace

std::string KcadVersionText(const std::optional<std::array<uint16_t, 4>>& version, const std::optional<std::string>& date) {
  std::string text = FromUtf8("Версия ");
  // A missing version becomes four zeros, so the text shows 0.0.0.0.
  const std::array<uint16_t, 4> v = version.value_or(std::array<uint16_t, 4>{});
  for (size_t i = 0; i < v.size(); ++i) text += (i ? "." : "") + std::to_string(v[i]);
  text += FromUtf8(" (сборка ") + (date ? date->substr(0, 10) : std::string("xx.xx.xxxx")) + ")";
  return text;
}

std::optional<std::array<uint16_t, 4>> KcadLibraryVersion() {
  const platform::TResourceBundle& own = OwnResources();
  platform::HRSRC r = own.FindResource(platform::RT_VERSION, "#1");
  const void* data = own.LoadResource(r);
  return platform::ReadFileVersion(static_cast<const uint8_t*>(data), platform::TResourceBundle::SizeofResource(r));
}

// The resource is taken as raw bytes with its size as the length, so no terminating zero is
// needed. KcadVersionText later keeps the first ten.
std::optional<std::string> KcadBuildDate() {
  const platform::TResourceBundle& own = OwnResources();
  platform::HRSRC r = own.FindResource(platform::RT_STRING, "#500");
  const void* data = own.LoadResource(r);
  if (!data) return std::nullopt;
  return std::string(static_cast<const char*>(data), platform::TResourceBundle::SizeofResource(r));
}

void TKcadAboutPicture::Paint() {
  platform::TCanvas& c = Canvas();
  const int w = ClientWidth(), h = ClientHeight();
  for (int y = 0; y < h; ++y) {
    // k runs from 0 in the top row to 255 in the bottom one, taking the colour from (24, 64, 128)
    // to (55, 149, 213). A height of 1 would divide by zero, hence the test.
    const int k = h > 1 ? 255 * y / (h - 1) : 0;
    c.Brush() = {platform::RGB(24 + k / 8, 64 + k / 3, 128 + k / 3), platform::TBrushStyle::bsSolid};
    c.FillRect({0, y, w, y + 1});
  }
  // With a clear brush the text leaves the gradient visible behind its letters.
  c.Brush().style = platform::TBrushStyle::bsClear;
  c.Font() = {"DejaVu Sans", -34, platform::fsBold, platform::RGB(255, 255, 255)};
  c.TextOut(24, 24, "KavroCAD");
  c.Font() = {"DejaVu Sans", -15, 0, platform::RGB(230, 236, 255)};
  c.TextOut(26, 72, FromUtf8("Двумерное проектирование"));
}

TKavroCADAboutBox::TKavroCADAboutBox(const std::optional<std::array<uint16_t, 4>>& version,
                                     const std::optional<std::string>& date) {
  Form.SetCaption(FromUtf8("KavroCAD информация"));
  Form.SetScreenCentred(true);
  Form.SetScrollBarsVisible(false, false);
  Picture.SetParentWindow(Form.ScrollBox());
  Picture.SetBounds(0, 0, kPictureWidth, kPictureHeight);
  // Labels are children of the picture, not of the form, so they move with it when MakeSplash
  // shifts it. The contacts land at y 170, 190 and 210.
  const auto label = [this](platform::TLabelControl& l, const std::string& text, int y) {
    l.SetCaption(text);
    l.SetTransparent(true);
    l.Font() = {"DejaVu Sans", -12, 0, platform::RGB(255, 255, 255)};
    l.SetBounds(26, y, 360, 17);
    l.SetParentWindow(Picture.NativeWindow());
  };
  label(VersionLabel, KcadVersionText(version, date), 104);
  label(VersionLabel2, "", 122);
  for (size_t i = 0; i < Contacts.size(); ++i) label(Contacts[i], FromUtf8(kContacts[i]), 170 + 20 * static_cast<int>(i));
  OkButton.SetParentWindow(Form.ScrollBox());
  OkButton.SetCaption(FromUtf8("Да"));
  OkButton.SetBounds(kPictureWidth / 2 - 40, kPictureHeight - 2, 80, 20);
  OkButton.OnClick = [this] { Form.Close(); };
}

// Takes the labels off the picture's window while all of them still exist, since members are
// destroyed only after this body.
TKavroCADAboutBox::~TKavroCADAboutBox() {
  VersionLabel.SetParentWindow(nullptr);
  VersionLabel2.SetParentWindow(nullptr);
  for (auto& l : Contacts) l.SetParentWindow(nullptr);
}

void TKavroCADAboutBox::MakeSplash(bool show) {
  Form.SetFrameless(true);
  Form.SetBounds(Form.Left(), Form.Top(), kPictureWidth - 2, kPictureHeight - 2);
  // The picture is 2 pixels larger than the form and starts at -1, so one pixel is cut off on each
  // side.
  Picture.SetBounds(-1, -1, kPictureWidth, kPictureHeight);
  for (auto& l : Contacts) l.SetVisible(false);
  OkButton.SetVisible(false);
  if (show) {
    // Shown and painted before the rest of the start-up keeps the thread busy.
    Form.SetScreenCentred(true);
    Form.Show();
    Picture.Repaint();
    platform::ProcessMessages();
  }
}

void TKavroCADAboutBox::MakeDialog() {
  Form.Hide();
  Form.SetFrameless(false);
  Picture.SetBounds(0, 0, kPictureWidth, kPictureHeight);
  Form.SetBounds(Form.Left(), Form.Top(), kPictureWidth, kPictureHeight + 20);
  OkButton.SetVisible(true);
  for (size_t i = 0; i < Contacts.size(); ++i) Contacts[i].SetVisible(i + 1 < Contacts.size());
}

void TKavroCADAboutBox::Execute() {
  int result = 0;
  // The handler refers to a local variable, so it must be replaced before this method returns; a
  // later click would otherwise write to a dead stack slot.
  OkButton.OnClick = [this, &result] { result = 1; };
  platform::ShowModalForm(Form, result);
  OkButton.OnClick = [this] { Form.Close(); };
}

}  // namespace kv::cad
