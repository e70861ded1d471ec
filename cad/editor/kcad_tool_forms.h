#pragma once
// What the editor's core and its view panel read and set of tool forms built apart
// (the model library, the object inspector, the layer form and the project tree): their state
// as those forms name it, and their
// commands as hooks each form fills when it exists. Until then a command does nothing and the
// state stays as it starts (no model inserted, nothing pending).
#include <cstdint>
#include <functional>
#include <string>

namespace kv::cad {

// The model library TFModels.
struct TKcadModelLibrary {
  bool ChoiceMode = false;     // a library model is chosen for insertion
  bool Inserting = false;      // a model is being inserted
  bool Running = false;        // a library model runs
  bool FirstRun = true;        // cleared once the inserted model ran
  bool EditModel = false;      // an inserted model is being edited (CallEditModel)
  bool InsertAfterRun = false;       // the tool model goes in after the tool program
  bool BlockInsertPending = false;   // a block insert waits for the tool program's end
  bool ModelRunPending = false;      // a model run waits for it
  bool ModelCallEditRequest = false;  // a model-call edit waits for it
  bool NotRunnable = false;    // the selected model failed the library's checks
  bool Preview = false;        // the insertion previews a model (GetKcadPreView)
  int32_t BasePage = -1, BaseOffset = -1;  // the library's base address
  std::string SelectedModelFile, BlockFile;
  int32_t AliasIndex = -1;     // modelAliasesCombo's item

  std::function<void()> ConfirmInsertion, ResetRunState, CancelInsert, TB_OkClick, TB_RunClick, RestoreBlockBase,
      RepaintPreview, EditModelCall, FillModelTree, DropModelOutput, NotifyAttributeChange, TvChange;
  // The inserted model run again (without translation for events and redraws).
  std::function<void(bool translate, bool last)> RunModel;
  std::function<void()> InsertBlock;
  // Selects and shows the library node of the model file; false when the tree has none.
  std::function<bool(const std::string& file)> SelectModelFile;
  // The library's tree or its alias combo has the keyboard focus.
  std::function<bool()> Focused;
  // The texts of the selected node and of its parent; false without a selected node.
  std::function<bool(std::string& parent, std::string& node)> SelectedNode;
};
TKcadModelLibrary& KcadModelLibrary();

// The object inspector TFInspect.
struct TKcadInspector {
  // The changed-variable text a model reads (GetChangedVar).
  std::string ChangedVar;
  std::function<void()> ClearObject;
  std::function<bool()> HasExternalValueRow;
  std::function<void(int32_t value)> SetExternalValue;
  // A press or a release on the drawing during a model insertion, in drawing units.
  std::function<void(double x, double y)> TakePosition, TakeReleasePosition;
  // The current element loaded (as CallLoadObject), its values shown again (as CallUpdateObject),
  // and the hatch line rewritten after an edit.
  std::function<void()> LoadObject, UpdateObject, RewriteHatchStatement;
  // A value of the inspector is being edited; the element type text of its object.
  std::function<bool()> EditingValue;
  std::function<std::string()> ElementTypeText;
};
TKcadInspector& KcadInspector();

// The layer form TFLayer.
struct TKcadLayerForm {
  bool SelectedView = false;   // the selected-view button is down
  int32_t SelectedIndex = -1;  // the list's selection
  int32_t CurrentLayer = 0;    // 0-based
  // The number (1..255) of the first layer with that name; 0 when none has it.
  std::function<int32_t(const std::string& name)> LayerByName;
  // The layer (0-based) selected in the list and the tree, the form's change handling off.
  std::function<void(int32_t index)> SelectLayer;
  std::function<void()> EndSelectedView;
};
TKcadLayerForm& KcadLayerForm();

// The project tree TFDogTree.
struct TKcadProjectTree {
  int32_t CurrentSegment = 0;  // its page number in the graphics base
  // The run-time's segment of the selected node: its number on a paged base; 0 on a project
  // page (its segments are drawn into segment 0 of the scratch base) and when none is selected.
  int32_t SelectedSegment = 0;
  // The base the tree's segments are drawn in: the paged base it was read from, or the scratch
  // base a project segment was last loaded into.
  std::string BaseFile;
  // After a run that left the tree's base: the node of that segment selected again (a paged
  // base; a project's refill selects its current segment itself).
  std::function<void(int32_t segment)> SelectSegment;
  bool SegmentSwitchRequest = false;
  std::function<void()> OpenChosenSegment, MakeNewSegment, DeleteSegment, CompressBase, EndPendingActions;
  // A base opened or made on the current page: the tree read again from it, its current
  // segment selected and loaded (set by the project tree).
  std::function<void()> Refill;
  // The tree has the keyboard focus; the selected segment exported (SB_ExportSegmClick).
  std::function<bool()> Focused;
  std::function<void()> ExportSegment;
};
TKcadProjectTree& KcadProjectTree();

// The debugger's state the core reads, set by the debugger.
struct TKcadDebuggerState {
  bool UndoRequest = false;      // an undo asked for while a tool ran
  bool PageSwitchRequest = false;  // a tab change during a tool run
  bool ReRunRequest = false;
  bool Busy = false;             // "crhourglass" .. "crdefault"
  std::function<void()> TB_UndoClick, TB_RedoClick, RunProgram, RunProgramRedraw, ClearDrawing, ResetValueEditor,
      HighlightFoundElements, EndGeneration, RefreshMarks, BeginUpdate, EndUpdate, CaretToLineStart;
  std::function<void(bool on)> SetIntersectionSnap, SetKeepMarks;
  std::function<void(int32_t kind)> SetLastSnapKind;
  std::function<bool()> CanUndo, CanRedo;
  // The program editor has the keyboard focus.
  std::function<bool()> EditorFocused;
};
TKcadDebuggerState& KcadDebuggerState();

}  // namespace kv::cad
