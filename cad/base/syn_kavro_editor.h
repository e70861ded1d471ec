#pragma once
// The highlighter behind the program editor: each token kind is a style of the editor, with
// the colours and font style of its attribute.
#include "cad/base/syn_kavro_syn.h"
#include "platform/program_editor.h"

namespace kv::cad {

// The editor colours its lines with `syn` (which must outlive the binding) and takes the
// attributes and the selection and current-line colours as they stand; call again after a
// change of them.
void AttachHighlighter(platform::TProgramEditor& editor, TSynKavroSyn& syn);

}  // namespace kv::cad
