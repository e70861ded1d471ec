#include "launcher/about_form.h"

#include "core/heap_string.h"
#include "platform/application.h"
#include "platform/paths.h"

namespace kv::launcher {

namespace {

constexpr platform::TColor kSilver = 0xC0C0C0;

// "О программе"
constexpr char kAboutCaption[] = "\xCE \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE5";
// The splash's notice under the title.
constexpr char kNotice[] = "\xD1\xE8\xF1\xF2\xE5\xEC\xE0 KAVRO 3";  // "Система KAVRO 3"

bool RootString(TAbstractKClass* root, const char* name, std::string& out) {
  if (root->FindPropertyByPath(name) == -1) return false;
  PHeapStr text = root->GetStringByName(name, "");
  out = text ? std::string(HeapStrView(text)) : std::string();
  root->FreeText(text);
  return true;
}

bool RootInt(TAbstractKClass* root, const char* name, int32_t& out) {
  if (root->FindPropertyByPath(name) == -1) return false;
  out = root->GetIntegerByName(name, 0);
  return true;
}

}  // namespace

// Panel1 with Image1, Label1 and Label2 on it, painted as one.
class TfrmAbout::TPanel : public platform::TCanvasControl {
 public:
  platform::TBitmap picture;
  std::string text1 = "KavroX ", text2 = kNotice;
  platform::TFont font1{"DejaVu Sans", -64, platform::fsBold, 9077602};
  platform::TFont font2{"DejaVu Sans", -19, 0, kSilver};

 protected:
  void Paint() override {
    platform::TCanvas& c = Canvas();
    c.Brush().color = kSilver;
    c.Brush().style = platform::TBrushStyle::bsSolid;
    c.FillRect(ClientRect());
    if (picture.Width() > 0) c.Draw(1, 1, picture);
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.Font() = font1;
    // Label1 right-aligned over the whole panel, Label2 centred near the bottom.
    c.TextOut(Width() - c.TextWidth(text1), 0, text1);
    c.Font() = font2;
    c.TextOut((Width() - c.TextWidth(text2)) / 2, Height() - 48, text2);
  }
};

TfrmAbout::TfrmAbout(TKind kind, std::function<TAbstractKClass*()> rootClass)
    : rootClass_(std::move(rootClass)), panel_(std::make_unique<TPanel>()) {
  form_.SetScrollBarsVisible(false, false);
  form_.SetBounds(0, 0, 495, 453);
  form_.SetStayOnTop(true);
  form_.SetScreenCentred(true);
  // The about box keeps the dialog frame its caption needs.
  form_.SetFrameless(kind == TKind::Splash);
  panel_->SetBounds(0, 0, 481, 329);
  panel_->SetParentWindow(form_.ScrollBox());
  if (kind == TKind::AboutBox) {
    panel_->text1 = "Jex ";
    panel_->text2.clear();
    form_.SetCaption(kAboutCaption);
  }
}

TfrmAbout::~TfrmAbout() { panel_->SetParentWindow(nullptr); }

void TfrmAbout::FillFromModel() {
  TAbstractKClass* root = rootClass_ ? rootClass_() : nullptr;
  if (!root) return;
  TPanel& p = *panel_;
  std::string text;
  int32_t v = 0;
  if (RootString(root, "ABOUTIMAGENAME", text)) {
    platform::TBitmap picture;
    if (!text.empty() && picture.LoadFromFile(platform::NativePath(text))) p.picture = picture;  // else skipped
  }
  if (RootInt(root, "ABOUTBKGCOLOR", v)) p.SetColor(static_cast<platform::TColor>(v));
  if (RootInt(root, "ABOUTTEXT1COLOR", v)) p.font1.color = static_cast<platform::TColor>(v);
  // A size in points, as the font dialog gives it: the character height at 96 pixels an inch.
  if (RootInt(root, "ABOUTTEXT1SIZE", v)) p.font1.height = -(v * 96 + 36) / 72;
  if (RootInt(root, "ABOUTTEXT2COLOR", v)) p.font2.color = static_cast<platform::TColor>(v);
  if (RootString(root, "ABOUTTEXT1", text)) p.text1 = text;
  if (RootString(root, "ABOUTTEXT2", text)) p.text2 = text;
  // The window is the picture and its frame.
  p.SetBounds(0, 0, p.picture.Width() + 2, p.picture.Height() + 2);
  form_.SetBounds(form_.Left(), form_.Top(), p.Width(), p.Height());
  p.Invalidate();
}

std::string TfrmAbout::FirstText() const { return panel_->text1; }
std::string TfrmAbout::SecondText() const { return panel_->text2; }
const platform::TBitmap& TfrmAbout::Picture() const { return panel_->picture; }
platform::TColor TfrmAbout::Color() const { return panel_->Color(); }
const platform::TFont& TfrmAbout::Text1Font() const { return panel_->font1; }
const platform::TFont& TfrmAbout::Text2Font() const { return panel_->font2; }

void TfrmAbout::Show() {
  form_.Show();
  panel_->Repaint();
  platform::ProcessMessages();
}

void TfrmAbout::Hide() { form_.Hide(); }

void TfrmAbout::ShowModal() {
  bool closed = false;
  form_.Events.Close = [&closed] { closed = true; };
  Show();
  // Nobody to close it without a display: the batch run goes on at once.
  while (!closed && form_.Visible() && platform::DisplayPresent()) platform::WaitForEvents(100);
  form_.Hide();
  form_.Events.Close = nullptr;
}

}  // namespace kv::launcher
