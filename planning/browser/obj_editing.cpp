// The browser's editing and navigation: links made by dragging or by the frame's clipboard,
// links deleted, objects moved to the recycle bin or erased from it, and the focus moved to
// an object or to the item another frame shows.
#include <algorithm>

#include "planning/browser/obj_list.h"
#include "planning/common/button_row.h"
#include "planning/common/inspector.h"
#include "platform/bde.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace kv::planning {

namespace {

std::string EditingText(const char* utf8) { return platform::FromUtf8(utf8); }

TTPObjectItem* EditingObjectItem(TTPTreeItem* item) { return dynamic_cast<TTPObjectItem*>(item); }

// Ends the tree's update on each way out of a scope, including the early returns and the exception
// in DeleteObjectToBin.
struct TEditingUpdate {
  explicit TEditingUpdate(TBrowserTree& t) : tree(t) { tree.BeginUpdate(); }
  ~TEditingUpdate() { tree.EndUpdate(); }
  TBrowserTree& tree;
};

// The entries of the class's component list that may hold `component` from the project
// manager.
std::vector<TTPLinkClass*> ChangeableLinks(const TTPClass* holder, const TTPClass* component) {
  std::vector<TTPLinkClass*> out;
  if (!holder || !holder->Children || !component) return out;
  for (int32_t i = 0; i < holder->Children->Count(); ++i) {
    TTPLinkClass* lc = holder->Children->GetLinkClass(i);
    // Classes are matched by code rather than by pointer, and an entry without PMChange is left
    // out because the project manager may not alter that composition.
    if (lc->OtherClass && lc->OtherClass->GetKod() == component->GetKod() && lc->PMChange) out.push_back(lc);
  }
  return out;
}

void EditingWarn(const std::string& text, const std::string& caption) {
  platform::MessageBox(text, caption, platform::MB_OK | platform::MB_ICONWARNING);
}

}  // namespace

// Gives two answers: entry is -1 for a class that is not listed, while false with an entry of 0 or
// more means listed but hidden. LocateObject and GotoItem need the difference before they toggle a
// class.
bool TObjList::GetClassVisible(TTPClass* tpClass, int& entry) const {
  entry = -1;
  for (size_t i = 0; i < Classes.size(); ++i)
    if (Classes[i].Class == tpClass) {
      entry = static_cast<int>(i);
      return Classes[i].Visible;
    }
  return false;
}

// Asks the user only when several kinds of link fit; a single one is taken at once. Null means
// that none fits or that the user did not confirm, and LinkObject then makes no link.
TTPLink* TObjList::ChooseLink(TTPClass* targetClass, TTPClass* sourceClass) {
  const std::vector<TTPLinkClass*> entries = ChangeableLinks(targetClass, sourceClass);
  if (entries.empty()) return nullptr;
  if (entries.size() == 1) return entries.front()->Link;
  TfrmInspector chooser;
  chooser.Form().SetCaption(Caption);
  chooser.Tree().Columns = {{EditingText("Вид связи"), true, 260}};
  for (TTPLinkClass* lc : entries) {
    TInspectorRow row;
    row.Cells.push_back({lc->Link ? lc->Link->GetName() : std::string()});
    row.Cells.back().ReadOnly = true;
    chooser.Tree().Rows.push_back(row);
  }
  chooser.Tree().Selected = 0;
  chooser.SetButtons(EditingText("ОК, Отмена"));
  chooser.Arrange(300, 220);
  OwnByHostWindow(chooser.Form());
  // Cleared before the dialog opens, so a caption left from an earlier dialog cannot be taken for
  // this one's answer.
  PressedCaption().clear();
  chooser.ShowModal();
  const int chosen = chooser.Tree().Selected;
  if (PressedCaption() != EditingText("ОК") || chosen < 0 || static_cast<size_t>(chosen) >= entries.size()) return nullptr;
  // The rows were added in the order of entries, so the selected row number is also the index
  // here.
  return entries[static_cast<size_t>(chosen)]->Link;
}

// The link is set after the copy, so the new item stands for the new link whatever the copy
// brought along. The expand button is forced when either the source item or the object has
// children, since the new item has none loaded yet.
TTPObjectItem* TObjList::AddLinkedObjectItem(TTPTreeItem* parent, TTPObjectItem* source, TTPObjectLink* link) {
  TTPObjectItem* item = AddObjectItem(parent);
  item->AssignFrom(*source);
  item->SetLink(link);
  item->ForceButton = source->HasChildren() || source->ForceButton || (item->ObjectData && item->ObjectData->HasChildren());
  return item;
}

// A link kind the source already stands under is reused, with its attribute values, if the owner's
// class allows it; otherwise a kind is asked for, or the caller's is taken when the source has no
// link. False means nothing was linked. Refusals by the database layer come out as exceptions,
// which the paste and drop handlers show.
bool TObjList::LinkObject(TTPObjectItem* target, TTPObjectItem* source, TTPLink* linkKind) {
  if (!target || !source || !target->ObjectData || !source->ObjectData) return false;
  TTPObject* owner = target->ObjectData;
  TTPObject* component = source->ObjectData;
  TTPObjectLink* newLink = nullptr;
  if (source->Link && source->Link->LinkType) {
    if (IndexOfLinkClassByLink(owner->Class->Children, component->Class->GetKod(), source->Link->LinkType->GetKod()) >= 0) {
      newLink = new TTPObjectLink(owner->Children, 1, source->Link->LinkType);
      for (int32_t i = 0; i < newLink->Attrs->Count(); ++i) {
        // Values are looked up by attribute code, so the order of attributes in the two links need
        // not agree.
        TTPObjectLinkAttr* a = newLink->Attrs->GetAttr(i);
        a->Value = source->Link->GetAttrValue(a->GetKod());
      }
      newLink->AttrsLoaded = 1;
    } else {
      linkKind = ChooseLink(owner->Class, component->Class);
    }
  } else if (!linkKind) {
    linkKind = ChooseLink(owner->Class, component->Class);
  }
  auto q = NewProjectQuery();
  if (newLink)
    owner->AddLink(*q, component, newLink);  // a refusal frees the link and reaches the caller
  else if (linkKind)
    owner->AddLinkByType(*q, component, linkKind);
  else
    return false;
  // Relies on both ways of adding a link putting it at the end of the owner's Children.
  TTPObjectLink* made = owner->Children->GetLink(owner->Children->Count() - 1);
  const std::vector<TTPObjectItem*> views = ObjectViews(owner);
  // The owner may stand in several places of the tree. A loaded item gets a new row at once; one
  // not yet loaded only gets its expand button, and its components are read when it is opened.
  for (TTPObjectItem* v : views) {
    if (v->Tree() != &TreeObj) continue;
    if (v->Loaded)
      AddLinkedObjectItem(v, source, made);
    else
      v->ForceButton = true;
  }
  TreeObj.Expand(target, false);
  return true;
}

// Removes a link together with the tree items that show it. Errors end in a warning here and do
// not reach the caller. With confirm false no question is asked, which DeleteObjectToBin uses
// after asking its own.
void TObjList::DeleteLink(TTPObjectLink* link, bool confirm) {
  if (!link) return;
  if (confirm && platform::MessageBox(EditingText("Удалить связь?"), Caption, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
                     platform::IDYES)
    return;
  TTPObject* holder = link->GetHolder();
  // A link can be held by either end. A forward link is held by the owner and targets the
  // component; a backward one is held by the component and targets the owner.
  TTPObject* owner = link->IsForward ? holder : link->Target;
  TTPObject* component = link->IsForward ? link->Target : holder;
  if (!holder || !owner || !component) return;
  TEditingUpdate updating(TreeObj);
  try {
    // The component's items through the owner's forward link, and through the link itself.
    TTPObjectLink* forward = link;
    if (!link->IsForward) {
      // Items under the owner carry its forward link, so for a backward link the twin is looked up
      // by class, object and link type codes. Without a twin, only items carrying the link itself
      // are matched.
      const int32_t at = owner->Children->IndexOfLink(component->Class->GetKod(), component->GetKod(),
                                                      link->LinkType->GetKod());
      forward = at >= 0 ? owner->Children->GetLink(at) : nullptr;
    }
    // Collected before the link is deleted, because the items are recognised by comparing their
    // link pointers.
    std::vector<TTPObjectItem*> standing;
    for (TTPObjectItem* v : ObjectViews(component))
      if (v->Link && (v->Link == forward || v->Link == link)) standing.push_back(v);
    for (TTPObjectItem* v : ObjectViews(owner)) v->ForceButton = v->Count() > 1;
    // Listeners hear of both the link and its forward twin before DeleteLink runs, while the
    // pointers can still be used.
    if (OnLinkFreeing) {
      OnLinkFreeing(link);
      if (forward && forward != link) OnLinkFreeing(forward);
    }
    auto q = NewProjectQuery();
    holder->DeleteLink(*q, link);
    for (TTPObjectItem* v : standing) {
      // An item without a tree or a parent has no place to be deleted from, so it is only detached
      // from its object.
      if (v->Tree() && v->Parent())
        v->Delete();
      else
        v->Unbind();
    }
  } catch (const std::exception& e) {
    EditingWarn(e.what(), Caption);
  }
}

// The order matters: owners are loaded and checked, the user is asked, the links go, the object is
// marked deleted, and only then do its items and its entry in Objects go.
void TObjList::DeleteObjectToBin(TTPObjectItem* item) {
  if (!item || !item->ObjectData) return;
  TTPObject* object = item->ObjectData;
  TEditingUpdate updating(TreeObj);
  auto q = NewProjectQuery();
  object->LoadFromQuery(*q, loOwners);
  // The check covers the owners before the first link is touched, so a refusal leaves the object's
  // links as they were. It reaches the caller as EModifyObject.
  for (int32_t i = 0; i < object->Owners->Count(); ++i) {
    const TTPObject* owner = object->Owners->GetLink(i)->Target;
    if (!owner || !owner->Class || !owner->Class->Children) continue;
    for (int32_t k = 0; k < owner->Class->Children->Count(); ++k) {
      const TTPLinkClass* lc = owner->Class->Children->GetLinkClass(k);
      if (lc->OtherClass == object->Class && !lc->PMChange)
        throw EModifyObject(EditingText("Из менеджера проектов нельзя изменять состав объекта \"") + object->DisplayName() +
                            EditingText("\" . Для объектов типа \"") + object->Class->GetName() +
                            EditingText("\" состав определяется по документу(спецификации)!"));
    }
  }
  if (object->Owners->Count() > 0 &&
      platform::MessageBox(EditingText("Объект входит в состав других объектов.\rУдалить объект в корзину?"), Caption,
                           platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
    return;
  // Walks from the end because deleting a link shortens the list; the indexes still to come stay
  // valid.
  for (int32_t i = object->Owners->Count() - 1; i >= 0; --i) DeleteLink(object->Owners->GetLink(i), false);
  object->MarkDeleted(*q);
  const std::vector<TTPObjectItem*> views = ObjectViews(object);
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    TTPObjectItem* v = *it;
    if (v->Tree() && v->Parent()) {
      // Counted while the item is still there, so more than 1 means that a sibling remains: two
      // children keep the button, a single one loses it.
      v->Parent()->ForceButton = v->Parent()->Count() > 1;
      v->Delete();
    } else {
      v->Unbind();
    }
  }
  ReleaseObject(object);
  const int32_t at = Objects->IndexOfObject(object->Class->GetKod(), object->GetKod());
  // Only this very instance is removed; another object standing under the same class and code
  // stays listed.
  if (at >= 0 && Objects->GetObject(at) == object) Objects->RemoveObject(object);
}

// The database goes first, so an exception from DeleteFromDB leaves the tree and Objects
// unchanged. Nothing is asked here and owners are not checked, unlike in DeleteObjectToBin.
void TObjList::EraseObject(TTPObjectItem* item) {
  if (!item || !item->ObjectData) return;
  TTPObject* object = item->ObjectData;
  auto q = NewProjectQuery();
  object->DeleteFromDB(*q);
  const std::vector<TTPObjectItem*> views = ObjectViews(object);
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    TTPObjectItem* v = *it;
    if (v->Tree() && v->Parent()) v->Parent()->ForceButton = v->Parent()->Count() > 1;
    v->Unbind();
    if (v->Tree()) v->Delete();
  }
  ReleaseObject(object);
  const int32_t at = Objects->IndexOfObject(object->Class->GetKod(), object->GetKod());
  if (at >= 0 && Objects->GetObject(at) == object) Objects->RemoveObject(object);
}

// Searches the items already in the tree at any depth first. If that fails, it shows the object's
// class and looks again among the direct children of the top rows.
void TObjList::LocateObject(TTPClass* tpClass, const std::string& objectCode) {
  auto matches = [&](TTPTreeItem* i) {
    auto* o = EditingObjectItem(i);
    return o && o->ObjectData && o->ObjectData->Class == tpClass && o->ObjectData->GetKod() == objectCode;
  };
  for (TTPTreeItem* i : TreeObj.AllItems())
    if (matches(i)) {
      TreeObj.SetFocused(i);
      TreeObj.ScrollIntoView(i);
      return;
    }
  int entry = -1;
  // Toggles only a class that is listed and hidden; toggling a visible one would hide it.
  if (!GetClassVisible(tpClass, entry) && entry >= 0) ToggleClassClick(entry);
  for (size_t t = 0; t < TreeObj.Count(); ++t)
    for (size_t c = 0; c < TreeObj.Item(t)->Count(); ++c)
      if (matches(TreeObj.Item(t)->Child(c))) {
        TreeObj.SetFocused(TreeObj.Item(t)->Child(c));
        TreeObj.ScrollIntoView(TreeObj.Item(t)->Child(c));
        return;
      }
}

// Follows the other item's path of objects from the top down, opening this tree as it goes. For a
// path A, B, C it finds A, then B below A, then C below B; if a step has no match, it returns
// before the final change of focus.
void TObjList::GotoItem(TTPObjectItem* other) {
  if (!other || !other->ObjectData) return;
  auto pathOf = [](TTPTreeItem* i) {
    std::vector<TTPObjectItem*> path;
    // Climbs until a parent is no object item, which leaves the class row out, and inserts at the
    // front so the path reads from the top. For the other item the path holds at least the item
    // itself, so front() below is valid.
    for (TTPObjectItem* o = EditingObjectItem(i); o; o = EditingObjectItem(o->Parent())) path.insert(path.begin(), o);
    return path;
  };
  const std::vector<TTPObjectItem*> mine = pathOf(TreeObj.Focused());
  const std::vector<TTPObjectItem*> theirs = pathOf(other);
  TTPObject* top = theirs.front()->ObjectData;
  TTPTreeItem* current = nullptr;
  // Starts from the focused branch when it already holds the top object, so the user stays in the
  // place they were working in.
  for (TTPObjectItem* i : mine)
    if (i->ObjectData == top) {
      current = i;
      break;
    }
  if (!current) {
    int entry = -1;
    if (GetClassVisible(top->Class, entry)) {
      TTPClassItem* classItem = Classes[static_cast<size_t>(entry)].Item;
      if (classItem) {
        TreeObj.SetFocused(classItem);
        popSyncObjClick();
      }
    } else if (entry >= 0) {
      ToggleClassClick(entry);
    }
    for (TTPObjectItem* v : ObjectViews(top))
      if (v->Tree() == &TreeObj && dynamic_cast<TTPClassItem*>(v->Parent())) {
        current = v;
        break;
      }
    if (!current) return;
  }
  for (size_t step = 1; step < theirs.size(); ++step) {
    auto* common = dynamic_cast<TTPCommonItem*>(current);
    // An item that is not loaded has no children to search, so it is expanded first.
    if (common && !common->Loaded) TreeObj.Expand(current, false);
    TTPTreeItem* next = nullptr;
    for (size_t c = 0; c < current->Count() && !next; ++c)
      if (auto* o = EditingObjectItem(current->Child(c));
          o && o->ObjectData == theirs[step]->ObjectData && o->Link == theirs[step]->Link)
        next = o;
    if (!next) return;
    current = next;
  }
  TreeObj.SetFocused(current);
  TreeObj.ScrollIntoView(current);
}

// Looks at direct children only and leaves the focus alone when none shows the object.
void TObjList::FocusChild(TTPTreeItem* parent, TTPObject* object) {
  if (!parent) return;
  for (size_t c = 0; c < parent->Count(); ++c)
    if (auto* o = EditingObjectItem(parent->Child(c)); o && o->ObjectData == object) {
      TreeObj.SetFocused(o);
      TreeObj.ScrollIntoView(o);
      return;
    }
}

void TObjList::ReloadComponents(TTPObject* object) {
  const std::vector<TTPObjectItem*> views = ObjectViews(object);
  for (TTPObjectItem* v : views)
    if (v->Tree() == &TreeObj) LoadComponentItems(v, 0, RestrictClasses);
}

void TObjList::popCopyObjLinkClick() {
  if (TTPObjectItem* f = FocusedObjectItem()) ClipboardItem->AssignFrom(*f);
}

void TObjList::popPasteObjLinkClick() {
  try {
    // With nothing focused or copied, LinkObject returns false and the paste does nothing.
    LinkObject(FocusedObjectItem(), ClipboardItem.get(), nullptr);
  } catch (const std::exception& e) {
    EditingWarn(e.what(), Caption);
  }
}

void TObjList::popDelObjLinkClick() {
  // An item without a link makes DeleteLink return before it asks.
  if (TTPObjectItem* f = FocusedObjectItem()) DeleteLink(f->Link, true);
}

// Uses the same test as ChooseLink, so a drop is offered only where the target's class has some
// link the project manager may make. The dragged item is the focused one, as in TreeObjDragDrop.
bool TObjList::TreeObjDragOver(TTPObjectItem* target) const {
  TTPObjectItem* dragged = FocusedObjectItem();
  if (!target || !target->ObjectData || !dragged || !dragged->ObjectData) return false;
  return !ChangeableLinks(target->ObjectData->Class, dragged->ObjectData->Class).empty();
}

void TObjList::TreeObjDragDrop(TTPObjectItem* target) {
  try {
    LinkObject(target, FocusedObjectItem(), nullptr);
  } catch (const std::exception& e) {
    EditingWarn(e.what(), Caption);
  }
}

}  // namespace kv::planning
