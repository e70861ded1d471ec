#pragma once
// The model library window "Библиотека": the models of the selected library alias and the
// blocks of the blocks folder as one tree, managed as files and folders (groups), with the
// selected item's description and preview, and the run and insertion of a model or block.
//
// Listings leave out every name that begins with "." (hidden entries, "." and ".."). A file is
// read-only when its write permission is missing. Names taken from the user (a group's new
// name) or from description files (a picture) never reach outside their folder.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad/editor/kcad_model_aliases.h"
#include "cad/models/model_call.h"
#include "cad/models/model_records.h"
#include "cad/models/model_source.h"
#include "graphicsdb/xml/xb_models.h"
#include "platform/bitmap.h"
#include "platform/tree_model.h"

namespace kv::cad {

// The data of a tree node.
struct tTNData {
  uint8_t IsFolder = 0, ModelSide = 0, BlockSide = 0, IsModel = 0, IsBlock = 0;
  std::string Path;         // a folder of the model side ends with a separator
  std::string Description;  // shown under the tree
  std::string Bitmap;       // the picture the description file names (kept, not drawn)
};

// One element of a selection set handed over by a program.
struct TSetElement {
  int32_t Type = 0;  // 98 (or 1000 .. 1499) a text, otherwise a number
  std::string Text;
  double Number = 0;
  bool IsText() const { return Type == 98 || (Type >= 1000 && Type <= 1499); }
};
// The models of a set read in pairs of a name and a value: "MODEL" and its stored name opens
// a model, any other name adds a parameter to it. Nothing when a parameter stands before the
// first model, a model's name is no text, or the last name has no value.
std::optional<std::vector<tModelRec>> ReadExternalModels(const std::vector<TSetElement>& elements);

// What the run engine needs of the editor around it; every part may stay empty (a test's
// window, or an editor without a run-time).
struct TModelsHost {
  // The program of the page: its lines, a line set (past the end: appended), a line removed.
  std::function<std::vector<std::string>()> ProgramLines;
  std::function<void(int32_t line, const std::string& text)> SetProgramLine;
  std::function<void(int32_t line)> DeleteProgramLine;
  std::function<void(int32_t line, const std::string& text)> InsertProgramLine;
  std::function<void()> RunProgram;
  // Translates a text under the module name "Kcad": the code cells as bytes, or nothing with
  // the error texts filled.
  std::function<std::optional<std::string>(const std::vector<std::string>& text, std::vector<std::string>& errors)>
      Translate;
  // Runs the code file's subroutine with the arguments (98 text, 99 number); 0 on success.
  struct TArg {
    bool IsText = false;
    std::string Text;
    double Number = 0;
  };
  std::function<int32_t(const std::string& codeFile, const std::vector<TArg>& args)> CallSub;
  // The graphics base: a record appended at the segment's end (its address out), the base cut
  // back to an address, the last model id and its setter.
  std::function<bool(const std::string& record, int32_t& page, int32_t& offset)> AddRecord;
  std::function<void(int32_t page, int32_t offset)> TruncBase;
  std::function<int32_t()> LastModelId;
  std::function<void(int32_t id)> SetLastModelId;
  // The inspector shows the parameters' rows (caption, type, visible, mark, offset, list
  // number) and their raw values; nothing of the library window writes the inspector itself.
  std::function<void(const TModelSource& source)> ShowParameters;
  // The inspector's rows of the model's parameters are cleared: they no longer run anything.
  std::function<void()> ClearParameters;
  // What the running model subscribed to for its confirmation (the editor's model events): 4 its output dropped, 5 run again with "ENDWORK", 0 neither.
  std::function<int32_t()> ConfirmEvent;
  // The model asked to run again with "CHANGEPAR" when the drawing setup changes (kind 6).
  std::function<bool()> ChangeParSubscribed;
  // The records from an address drawn fitted into a picture of that size and background.
  std::function<bool(int32_t page, int32_t offset, int width, int height, uint32_t back, platform::TBitmap& out)>
      DrawPreview;
  // The undo files: the positions fixed before a model starts, cut back to them when its
  // output is dropped, a step begun before each run writes its records.
  std::function<void()> UndoFixPos, UndoBackToFixPos, UndoBeginStep;
  // The confirmed model's program line becomes a model line (kind 31) with the drawing's current
  // line style, colour, layer, font and size (a project page's table of lines).
  std::function<void(int32_t line)> MarkModelLine;
  // Around a confirmation: the undo group ("startBlock", "endBlock"), the hatchings generated
  // again from the model's start, the find range cleared.
  std::function<void(const std::string& name)> UndoBlock;
  std::function<void(int32_t page, int32_t offset)> GenHatchFromAdr;
  std::function<void()> ResetFindRange;
  // The records of the current segment in order (a header with its id and stored name, an end
  // with its id); the records from one address to another, both included, deleted while the
  // program keeps its lines.
  std::function<std::vector<TSegmentRecord>()> SegmentRecords;
  std::function<void(int32_t page1, int32_t offset1, int32_t page2, int32_t offset2)> DeleteRecords;
  // The page is a project's: its segment keeps each placed model's setup and parameters.
  std::function<bool()> ProjectPage;
  // The drawing's current setup and its font's slant ("0" upright); a confirmed model's setup
  // and parameters kept for its line (through the inspector); a placed model's kept setup made
  // the drawing's again.
  std::function<tModelSetup()> CurrentSetup;
  std::function<std::string()> FontAngle;
  std::function<void(int32_t line, const std::string& model)> StoreModelSetup;
  std::function<void(int32_t line)> RestoreModelSetup;
  // The raw values the inspector's rows hold now, laid out as the model's; false while it
  // shows something else. The inspector's mark that the running program changed a row
  // (KCADInspChange), read and cleared.
  std::function<bool(const TModelSource& source, std::vector<uint8_t>& raw)> InspectorValues;
  std::function<bool()> TakeInspectorChange;
  // The drawing panel shows the base's records again (what a run drew or dropped, a confirmed model).
  std::function<void()> RedrawBase;
  // The main form's status line.
  std::function<void(const std::string& text)> StatusText;
  // The editor's insertion point (the point the user picked, else the view's centre) and the
  // drawing panel's origin offsets, which Origin (when there is one) gives afresh. A
  // coordinate parameter's value is relative to the origin, as the inspector shows it; the
  // call, the header and the run add the origin to it.
  double InsertX = 0, InsertY = 0, OriginX = 0, OriginY = 0;
  std::function<bool(double& x, double& y)> Origin;
  // The centre of the drawing view, snapped: the base point of a model shown in the library;
  // taken from ViewCentre (when there is one) each time a model's parameters are loaded.
  double ViewX = 0, ViewY = 0;
  std::function<bool(double& x, double& y)> ViewCentre;
};

class TFModels {
 public:
  TFModels();
  ~TFModels();

  // --- the library ---
  tModelAliases Aliases;
  int32_t AliasIndex = -1;   // the combo's item
  std::string BlocksDir;     // ends with a separator
  std::string HostDir;       // the alias folder when the alias has none
  std::string ModelDir;      // where a call's plain name lies
  std::string Hint;          // the combo's hint

  platform::TTreeModel Tree;
  platform::TTreeNode* Selected = nullptr;
  platform::TTreeNode* BlockRoot = nullptr;
  bool Rolled = false;
  std::string DescriptionText;  // the description panel (a blank, then the text)
  // Menu and button states.
  bool RunEnabled = false, OkEnabled = false, RunDown = false, AddModelEnabled = false, DeleteEnabled = false,
       GroupItemsEnabled = true, LoadModelEnabled = false;
  std::string RunHint, OkHint, DeleteCaption;

  static tTNData& Data(platform::TTreeNode* node) { return *static_cast<tTNData*>(node->Data); }
  static const tTNData& Data(const platform::TTreeNode* node) { return *static_cast<const tTNData*>(node->Data); }

  void FillModelTree();
  void ScanModelFolder(const std::string& folder, platform::TTreeNode* node);
  void ScanBlockFolder(const std::string& folder, platform::TTreeNode* node);
  void SortTree();
  void RollTree();
  void SelectAlias(int32_t index);
  bool SelectModelNode(std::string_view path);
  std::string SelectedModelPath() const;
  // tvChange: the node becomes the selection (null: none).
  void Select(platform::TTreeNode* node);
  void ResetMenus();
  // Every node, in row order of the expanded tree (rows) or of all nodes.
  std::vector<platform::TTreeNode*> Rows() const;
  std::vector<platform::TTreeNode*> AllNodes() const;

  // --- files and groups (each failure told in an error box, help context 10002) ---
  platform::TTreeNode* NewGroup();
  bool DeleteGroup();
  // tvEditing and tvEdited: false when the node keeps its old name.
  bool CanRename(platform::TTreeNode* node);
  bool Rename(platform::TTreeNode* node, std::string_view text);
  bool AddModel(platform::TTreeNode* group, std::string_view file, std::string_view description);
  bool DeleteModel();
  bool CanDrop(const platform::TTreeNode* dragged, const platform::TTreeNode* target) const;
  bool Drop(platform::TTreeNode* dragged, platform::TTreeNode* target);
  // The three files of a model must each be missing or writable (the user may lift the mark).
  bool CheckReadOnly(const std::string& file);

  // --- the run engine ---
  TModelsHost Host;
  std::string SelectedFile;      // the selected model or block file
  std::string ObjFile;
  std::string CallName;          // the library form without extension
  int32_t ModelId = 0;
  std::string HeaderName;        // the name written last (OEM)
  int32_t StartPage = 0, StartOffset = 0;  // the model start
  int32_t ModelLine = -1;
  std::string SavedLine;
  bool Inserting = false, ConfirmPending = false, HeaderFailed = false, BlockMode = false, External = false,
       Shown = false, Busy = false, ReRun = false;
  // A placed model's kept setup is being made the drawing's (no re-run for each box it changes).
  bool ApplyingSetup = false;
  // The node of a placed model selected for its edit is not shown first: the model runs once,
  // with the instance's values.
  bool SelectQuietly = false;
  // The insertion edits a placed model whose records were deleted for it.
  bool EditingInstance = false;
  // The parameters are the inspector's rows: each run takes the values the rows hold.
  bool ParamsShown = false;
  std::optional<TModelSource> Source;
  std::vector<std::string> Errors;
  std::vector<tModelRec> ExternalModels;
  const tModelRec* ExternalModel = nullptr;
  std::string ChangedVar;        // what the running model reads (GetChangedVar)
  std::string BlockName;         // kcadSetBlockName
  std::string CodeKey;           // the user's key of the code files' digests (ModelObjKey)
  // The preview panel's picture: its size and background colour, and what the last preview drew.
  int PreviewWidth = 250, PreviewHeight = 100;
  uint32_t PreviewBack = 14139428;
  platform::TBitmap Preview{1, 1};
  bool HasPreview = false;
  void DrawModelPreview();
  void ClearPreview();

  // The selected model or block shown: its parameters in the inspector, its drawing in the
  // preview (run as a preview, its output dropped).
  void OpenSelectedModel();
  bool LoadModelParams(bool outside);
  void PrepareModelRun(bool loadParams, bool outside, bool setRange);
  bool RunModel(bool translate, bool newId, bool preview);
  bool RunModelCall();
  bool WriteModelHeader(bool newId);
  void WriteModelEnd();
  void DropModelOutput();
  void TB_RunClick();
  void TB_OkClick();
  bool ConfirmModel();
  void ResetRunState();
  // The insertion given up ("Отказ (Esc)", another selection): a placed model being edited is
  // drawn again as its call line has it; then ResetRunState.
  void CancelInsert();
  std::optional<std::string> MakeModelCall() const;
  bool EditModelInstance();
  // The records of the placed model the model line calls deleted (the line's k-th call of that
  // name is the segment's k-th such model); its id and stored name kept for the new drawing.
  bool DeleteInstanceRecords(const std::string& callName);
  // The five attribute lines behind a call line: lines already there are set, the missing
  // ones put in (nothing else of the program is written over).
  void WriteAttributeHeader(int32_t line);
  int32_t CallEditModel(int32_t line);
  // CallEditModel with a set: each model of it run with its parameters (1), or 0 when the set
  // is malformed.
  int32_t RunExternalModels(const std::vector<TSetElement>& elements);
  void RemoveModelLine();
  void SetModelLine();
  bool InsertBlockCall();
  // The view panel's line style, colour, font, font size or layer changed: an inserted model
  // that asked for it runs again with "CHANGEPAR", without translation.
  void RerunOnParamChange();
  // A point picked on the drawing becomes the insertion point; a model being inserted is moved
  // so that its first point parameter lies there (the others keep their places from it) and
  // runs again.
  void TakeInsertionPoint(double x, double y);
  bool InsertionPicked = false;
  // RunModelFile: the file run as the selected model with a new id and no preview (its code
  // file is written).
  bool RunModelFile(const std::string& file);
  // kcadModelHeader for this window's base: the new id, or -1 when nothing was written.
  int32_t ProgramModelHeader(std::string_view name, std::string_view params);

  // The library form of the selected file: the alias folder (or blocks folder) replaced by
  // "{alias}" ("{$BLOCKS$}"), ".s" taken off.
  std::string LibraryName() const;
  // The header's stored name ":alias\path" (":$BLOCKS$\path" for a block).
  std::string StoredName() const;
  // A stored or call name resolved to a file inside its library; nothing for an alias that
  // names none or a path that leaves the folder. `unknownAlias` gets the alias when it names none.
  std::optional<std::string> ResolveName(std::string_view name, std::string* unknownAlias = nullptr,
                                         bool* block = nullptr) const;

  // The box shown for a message (tests read it).
  int Ask(const std::string& text, unsigned flags, int helpContext = 10002);
  int LastHelpContext = 0;

 private:
  // The values of a call line into the parameters and their raw values.
  void TakeCallArguments(const TModelCallLine& call);
  // The drawing panel's origin offsets taken afresh.
  void TakeOrigin();
  // The parameters as the inspector's buffer holds them: coordinates with the origin added.
  TModelSource InspectorSource() const;
  platform::TTreeNode* AddNode(platform::TTreeNode* parent, std::string_view text, tTNData data, int image, int selected);
  void FreeNodes(platform::TTreeNode* node);
  std::string AliasFolder() const;
  std::vector<std::unique_ptr<tTNData>> data_;
};



// The editor's library window, once the editor's forms exist.
TFModels* KcadModels();
// The run host of the editor: the debugger's program, the run-time's translator, KCADCallSub
// and the graphics base's records and model ids.
void KcadBindModelsHost(TFModels& w);
// The editor core's library hooks (run, confirm, reset, the inspector's re-runs) on the window.
void KcadBindModelsLibrary(TFModels& w);
// CallEditModel on a call line of the program over the bound window, the core told of the edit.
int32_t KcadEditModelCall(int32_t line);
// While a tool program runs: the edit of that call line is requested (the program broken), to
// be made by the view panel once the program returns; false when no tool program runs.
bool KcadRequestModelCallEdit(int32_t line);

}  // namespace kv::cad
