#include "launcher/class_find_form.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "core/heap_string.h"
#include "launcher/start_body.h"
#include "platform/colors.h"
#include "platform/modal_form.h"
#include "platform/scripted_answers.h"

namespace kv::launcher {

namespace {

// "Поиск по модели", "Найти:", "Объект поиска", "Свойство", "Метод", "Объект",
// "Искать от текущего", "&Искать", "&Отмена"
constexpr char kFindCaption[] = "\xCF\xEE\xE8\xF1\xEA \xEF\xEE \xEC\xEE\xE4\xE5\xEB\xE8";
constexpr char kFind[] = "\xCD\xE0\xE9\xF2\xE8:";
constexpr char kSearchObject[] = "\xCE\xE1\xFA\xE5\xEA\xF2 \xEF\xEE\xE8\xF1\xEA\xE0";
constexpr const char* kKinds[] = {"\xD1\xE2\xEE\xE9\xF1\xF2\xE2\xEE", "\xCC\xE5\xF2\xEE\xE4",
                                  "\xCE\xE1\xFA\xE5\xEA\xF2"};
constexpr char kFromCurrent[] = "\xC8\xF1\xEA\xE0\xF2\xFC \xEE\xF2 \xF2\xE5\xEA\xF3\xF9\xE5\xE3\xEE";
constexpr char kSearch[] = "&\xC8\xF1\xEA\xE0\xF2\xFC";
constexpr char kCancel[] = "&\xCE\xF2\xEC\xE5\xED\xE0";
constexpr int kClientWidth = 336, kClientHeight = 123;

platform::TColor Lightened(platform::TColor c, double factor) {
  const auto channel = [factor](int v) { return std::min(255, static_cast<int>(v * factor)); };
  return platform::RGB(channel(platform::GetRValue(c)), channel(platform::GetGValue(c)),
                       channel(platform::GetBValue(c)));
}

std::string HeapText(PHeapStr p) { return p ? std::string(HeapStrView(p)) : std::string(); }

}  // namespace

TClassFind::TClassFind(std::function<TAbstractClassTable*()> classTable)
    : classTable_(std::move(classTable)), combo_(std::make_unique<cad::TKTComboBox>()) {
  form_.SetCaption(kFindCaption);
  form_.SetScrollBarsVisible(false, false);
  form_.SetBounds(0, 0, kClientWidth, kClientHeight);
  platform::TFont font;
  font.name = "Tahoma";
  font.height = -11;
  backPanel_.SetGradStyle(gdVertical);
  backPanel_.SetGradient(true);
  backPanel_.SetStartColor(Lightened(platform::ColorToRGB(platform::clBtnFace), 1.1));
  backPanel_.SetBounds(0, 0, kClientWidth, kClientHeight);
  backPanel_.SetParentWindow(form_.ScrollBox());
  label1_.SetCaption(kFind);
  label1_.Font() = font;
  label1_.FontChanged();
  label1_.SetBounds(8, 12, 40, 13);
  label1_.SetParentWindow(backPanel_.NativeWindow());
  combo_->SetFixedHeight(21);
  combo_->SetBounds(52, 8, 276, 21);
  combo_->SetParentWindow(backPanel_.NativeWindow());
  combo_->OnDropDown = [this] { ComboBox1DropDown(); };
  combo_->OnChange = [this] { comboEdit_.SetText(combo_->Text()); };
  // The typed name: an edit over the combo box's text area.
  comboEdit_.SetParentWindow(combo_->NativeWindow());
  comboEdit_.SetBorder(false);
  comboEdit_.SetFont(font);
  comboEdit_.SetBounds(3, 3, combo_->Width() - cad::TCustomKTComboBox::kButtonWidth - 6, 15);
  comboEdit_.Events.Change = [this] { combo_->SetText(comboEdit_.Text()); };
  ktPanel2_.SetShowCaption(true);
  ktPanel2_.SetCaption(kSearchObject);
  ktPanel2_.SetBounds(8, 36, 200, 80);
  ktPanel2_.SetParentWindow(backPanel_.NativeWindow());
  for (int i = 0; i < 3; ++i) {
    platform::TCheckControl& r = *radios_[i];
    r.SetCaption(kKinds[i]);
    r.Font() = font;
    r.FontChanged();
    r.SetBounds(10, 18 + i * 19, 120, 17);
    r.SetParentWindow(ktPanel2_.NativeWindow());
    r.OnClick = [this, &r] { radioButtonsClick(r); };
  }
  propertyRadio_.SetChecked(true);
  checkBox1_.SetCaption(kFromCurrent);
  checkBox1_.Font() = font;
  checkBox1_.FontChanged();
  checkBox1_.SetChecked(true);
  checkBox1_.SetBounds(216, 40, 116, 17);
  checkBox1_.SetParentWindow(backPanel_.NativeWindow());
  button1_.SetCaption(kSearch);
  button2_.SetCaption(kCancel);
  button1_.SetBounds(236, 64, 88, 23);
  button2_.SetBounds(236, 92, 88, 23);
  for (platform::TButtonControl* b : {&button1_, &button2_}) b->SetParentWindow(backPanel_.NativeWindow());
  button1_.OnClick = [this] { modalResult_ = 1; };
  button2_.OnClick = [this] { modalResult_ = 2; };
  // "&Искать" is the default button.
  form_.Events.KeyDown = [this](uint16_t& key, unsigned) {
    if (key == 13) {
      modalResult_ = 1;
      key = 0;
    } else if (key == 27) {
      modalResult_ = 2;
      key = 0;
    }
  };
}

TClassFind::~TClassFind() {
  comboEdit_.SetParentWindow(nullptr);
  for (platform::TCheckControl* r : radios_) r->SetParentWindow(nullptr);
  for (platform::TButtonControl* b : {&button1_, &button2_}) b->SetParentWindow(nullptr);
  for (platform::TCanvasControl* c :
       std::initializer_list<platform::TCanvasControl*>{&checkBox1_, &ktPanel2_, combo_.get(), &label1_, &backPanel_})
    c->SetParentWindow(nullptr);
}

cad::TKTComboBox& TClassFind::ComboBox1() { return *combo_; }

std::string TClassFind::Text() const { return comboEdit_.Text(); }

void TClassFind::SetText(const std::string& text) {
  comboEdit_.SetText(text);
  combo_->SetText(text);
}

void TClassFind::SetNames(const std::vector<std::string>& names) {
  combo_->SetRedraw(false);
  combo_->ClearItems();
  for (const std::string& n : names) combo_->AddItem(n);
  combo_->SetRedraw(true);
}

void TClassFind::radioButtonsClick(platform::TCheckControl& sender) {
  for (int i = 0; i < 3; ++i) {
    radios_[i]->SetChecked(radios_[i] == &sender);
    if (radios_[i] == &sender && radioGroupIndex_ != i) {
      radioGroupIndex_ = i;
      RadioGroup1Click();
    }
  }
}

void TClassFind::ComboBox1DropDown() {
  if (InspectorMode) return;
  TAbstractClassTable* table = classTable_ ? classTable_() : nullptr;
  if (!table) return;
  std::vector<std::string> names;
  for (int32_t c = 0; c <= table->ClassHigh(); ++c) {
    TAbstractKClass* k = table->GetClass(c);
    if (!k) continue;
    if (radioGroupIndex_ == 0)
      for (int32_t i = 0; i <= k->PropertyHigh(); ++i) {
        if (const TKProperty* p = k->GetProperty(i)) names.push_back(HeapText(p->Name));
      }
    if (radioGroupIndex_ == 1)
      for (int32_t i = 0; i <= k->MethodHigh(); ++i) {
        if (const TKMethod* m = k->GetMethod(i)) names.push_back(HeapText(m->MethodName));
      }
    if (radioGroupIndex_ == 2)
      for (int32_t i = 0; i <= k->ObjectHigh(); ++i) {
        if (TAbstractKClass* o = k->GetObject(i)) names.push_back(HeapText(o->ObjectName()));
      }
  }
  SetNames(names);
}

void TClassFind::SetInspectorMode() {
  radioGroupEnabled_ = false;
  for (platform::TCheckControl* r : radios_) r->SetEnabled(false);
  radioGroupIndex_ = 0;
  propertyRadio_.SetChecked(true);
  methodRadio_.SetChecked(false);
  objectRadio_.SetChecked(false);
  InspectorMode = true;
}

bool TClassFind::ShowModal() {
  modalResult_ = 0;
  if (!platform::ModalFormResponderInstalled() && !platform::DisplayPresent()) {
    // A batch run: the next answer is the button or the name.
    const std::optional<std::string> answer = platform::NextScriptedText();
    if (!answer) {
      std::fprintf(stderr, "[window] model search: cancelled, nobody can answer\n");
      return false;
    }
    int button = 0;
    const auto [end, ec] = std::from_chars(answer->data(), answer->data() + answer->size(), button);
    if (ec == std::errc() && end == answer->data() + answer->size()) return button == 1;
    SetText(*answer);
    return true;
  }
  // Centred on the main form.
  if (const TLauncherForm* main = CurrentMainForm()) {
    const TFormGeometry g = main->Geometry();
    form_.SetBounds(g.left + (g.width - form_.Width()) / 2, g.top + (g.height - form_.Height()) / 2, form_.Width(),
                    form_.Height());
  }
  return platform::ShowModalForm(form_, modalResult_) == 1;
}

}  // namespace kv::launcher
