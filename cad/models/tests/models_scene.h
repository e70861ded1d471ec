/*
 * Builds a small model library on disk in a temporary folder and points a TFModels window at it.
 * File writes one file and creates its folders, and Fill uses it to lay out the models before it
 * sets the window's aliases and folders and has the tree read them. The folder lives as long as
 * the scene object.
 */
#pragma once
// The library of the window's pictures: one alias with a group of two models and an empty
// group, two blocks, the first model selected.
#include <filesystem>
#include <string>

#include "cad/models/tfmodels.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace kv::cad::test {

struct TModelsScene {
  // Declared before root, which is computed from it when the scene is constructed.
  kv::test::TempDir tmp;
  std::string root;
  void File(const std::string& text, const std::string& bytes) const {
    const std::filesystem::path p = platform::NativePath(text);
    std::filesystem::create_directories(p.parent_path());
    kv::test::WriteFileBytes(p, bytes);
  }
  TModelsScene() : root(platform::PathTextFromNative(tmp.path().string())) {}
  void Fill(TFModels& w) const {
    using platform::FromUtf8;
    const std::string lib = root + "/" + FromUtf8("Конструкторская");
    File(lib + "/" + FromUtf8("Валы") + "/" + FromUtf8("Вал.s"), "{$DEFVAR}\r\nL = 40\r\n{$ENDDEF}\r\n");
    File(lib + "/" + FromUtf8("Валы") + "/" + FromUtf8("Вал.inf"),
         "[" + FromUtf8("Вал.s") + "]\r\nDescription=" + FromUtf8("Вал ступенчатый") + "\r\n");
    File(lib + "/" + FromUtf8("Валы") + "/" + FromUtf8("Ось.s"), "{$DEFVAR}\r\n{$ENDDEF}\r\n");
    std::filesystem::create_directories(platform::NativePath(lib + "/" + FromUtf8("Новая группа")));
    File(root + "/Blocks/" + FromUtf8("Болт.s"), "{$DEFVAR}\r\n{$ENDDEF}\r\n");
    File(root + "/Blocks/" + FromUtf8("Гайка.s"), "{$DEFVAR}\r\n{$ENDDEF}\r\n");
    // Both aliases lead to the same folder; AliasIndex picks the first.
    w.Aliases = {{FromUtf8("Конструкторская"), "{Model}\\x", lib}, {FromUtf8("Оформление по ЕСКД"), "{Model}\\y", lib}};
    w.AliasIndex = 0;
    w.BlocksDir = root + "/Blocks/";
    w.FillModelTree();
    w.RollTree();  // everything open
    // Tree nodes are joined with backslashes below the alias folder, unlike the slashes used to
    // create the files.
    w.SelectModelNode(lib + "\\" + FromUtf8("Валы") + "\\" + FromUtf8("Вал.s"));
  }
};

}  // namespace kv::cad::test
