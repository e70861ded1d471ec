#pragma once
// The root class of a form application under test: "initw" with NumMessage, NumStructWin and
// NumExtWin, the properties its messages use, and the Message and Win structures' fields the
// main window reads, all empty.
#include <cstdint>

#include "launcher/tests/fake_structs.h"
#include "runtime/model/class_model.h"

namespace kv::launcher {

inline TKClass* MakeInitWRoot(TClassTable& table, FakeStructs& s, int32_t message, int32_t win) {
  auto* root = new TKClass(nullptr, &table);
  root->FClassName = HeapStrNew("initw");
  table.Add(root);
  root->SetInteger(root->AddProperty("NumMessage", 1), message);
  root->SetInteger(root->AddProperty("NumStructWin", 1), win);
  root->SetInteger(root->AddProperty("NumExtWin", 1), 0);
  root->AddProperty("MessageX", 1);
  root->AddProperty("MessageCount", 1);
  for (const char* f : {"Title", "StatusLine", "HandlerGr", "HandlerWin"}) s.strs[{win, 1, f, 1}] = "";
  for (int32_t i = 1; i <= 2; ++i)
    for (const char* f : {"Action", "Tag", "Owner", "Button", "Shift", "X", "Y", "Ret"}) s.ints[{message, i, f, 1}] = 0;
  return root;
}

}  // namespace kv::launcher
