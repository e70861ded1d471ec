#pragma once
// The splash and about window of a form application: a picture with two texts over it, which
// the program brands through ABOUT properties of its root object. As a splash it has no
// frame and stays on top while the program loads; as the about box it is a modal dialog.
#include <memory>
#include <string>

#include "launcher/start_body.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/canvas_control.h"
#include "platform/form.h"
#include "runtime/model/class_model_interface.h"

namespace kv::launcher {

class TfrmAbout : public TAboutForm {
 public:
  // The about box's first text ("Jex ") and second text (empty) instead of the splash's.
  enum class TKind { Splash, AboutBox };
  TfrmAbout(TKind kind, std::function<TAbstractKClass*()> rootClass);
  ~TfrmAbout() override;

  void FillFromModel() override;
  std::string FirstText() const override;
  void Show() override;
  void Hide() override;
  // The about box: shown until the user (or a batch answer) closes it.
  void ShowModal();

  platform::TForm& Form() { return form_; }
  const platform::TBitmap& Picture() const;
  platform::TColor Color() const;
  const platform::TFont& Text1Font() const;
  const platform::TFont& Text2Font() const;
  std::string SecondText() const;

 private:
  class TPanel;
  std::function<TAbstractKClass*()> rootClass_;
  platform::TForm form_;
  std::unique_ptr<TPanel> panel_;
};

}  // namespace kv::launcher
