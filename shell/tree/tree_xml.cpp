// Tree XML files: Tree / TreeNode (NodeData, then one TreeNode per child) / NodeData with
// the value as NodeDataType and NodeDataValue, or a record value in its own XML form.
#include <charconv>
#include <cstring>
#include <exception>
#include <string>

#include "core/heap_string.h"
#include "platform/xml_document.h"
#include "runtime/model/rec.h"
#include "runtime/model/xml_writer.h"
#include "shell/tree/kv_tree.h"
#include "shell/tree/tree_texts.h"
#include "errors/tree.h"

struct _xmlNode;

namespace kv {

using namespace treetext;

namespace {

const char* TypeName(int32_t type) {
  switch (type) {
    case kTreeReal: return "REAL";
    case kTreeInteger: return "INTEGER";
    case kTreeString: return "STRING";
    default: return "RECORD";
  }
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool Named(const platform::TXmlNode& e, std::string_view name) { return e && SameText(e.Name(), name); }

template <typename T>
bool ParseWhole(const std::string& text, T& out) {
  if (text.empty()) return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

bool TKvTree::SaveToXml(std::string_view fileName) {
  try {
    TXMLWriter writer;
    writer.SetFileName(fileName);
    writer.SetIndent(true);  // before the document starts: the writer takes it only then
    writer.SetActive(true);
    writer.StartNode("Tree");
    const int32_t type = DataType.DataType;
    // Pre-order without recursion: a tree may be deeper than the stack would like.
    TKvTreeNode* node = Root;
    while (node) {
      writer.StartNode("TreeNode");
      if (type == kTreeRecord) {
        writer.StartNode("NodeData");
        const uint8_t* block = nullptr;
        std::memcpy(&block, node->Data, sizeof block);
        if (block && record_) record_->WriteFieldXml(writer, DataType.RecordDescriptor, block);
        writer.EndNode();
      } else {
        writer.WriteElement("NodeData", nullptr);
        writer.WriteAttribute("NodeDataType", TypeName(type));
        writer.WriteAttribute("NodeDataValue", ValueText(node, 0, 0));
        writer.EndNode();
      }
      if (node->FirstChild) {
        node = node->FirstChild;
        continue;
      }
      while (node) {
        writer.EndNode();  // TreeNode
        if (node == Root) {
          node = nullptr;
          break;
        }
        if (node->Next) {
          node = node->Next;
          break;
        }
        node = node->Parent;
      }
    }
    writer.EndNode();  // Tree
    writer.SetActive(false);
    return true;
  } catch (const std::exception& e) {
    ReportError(err::tree::XmlFileError, std::string(" ") + e.what());
  } catch (...) {
    ReportError(err::tree::XmlFileError, " ");
  }
  return false;
}

namespace {

struct TXmlReader {
  TKvTree& tree;

  void ReadNodeData(const platform::TXmlNode& treeNode, TKvTreeNode* node) {
    const platform::TXmlNode data = treeNode.FirstChild();
    if (!Named(data, "NodeData")) return;
    const int32_t type = tree.DataType.DataType;
    if (type == kTreeRecord) {
      const platform::TXmlNode content = data.FirstChild();
      const int32_t size = tree.RecordSize();
      if (!content || size <= 0) return;
      auto* block = static_cast<uint8_t*>(std::calloc(1, static_cast<size_t>(size)));
      if (!block) throw std::bad_alloc();
      std::memcpy(node->Data, &block, sizeof block);
      uint8_t* at = block;
      tree.DataType.RecordType->ReadFieldValues(static_cast<_xmlNode*>(content.NativeNode()),
                                                tree.DataType.RecordDescriptor, at);
      return;
    }
    std::string text;
    bool has = false;
    const platform::TXmlNode second = data.FirstAttribute() ? data.FirstAttribute().Next() : platform::TXmlNode();
    if (second && SameText(second.Name(), "NodeDataValue")) has = second.Value(text);
    tree.AddingWithData = true;
    if (type == kTreeReal) {
      double v = 0;
      if (has && ParseWhole(text, v)) tree.SetNodeValue(node, &v, kTreeReal);
    } else if (type == kTreeInteger) {
      int32_t v = 0;
      if (has && ParseWhole(text, v)) tree.SetNodeValue(node, &v, kTreeInteger);
    } else if (type == kTreeString && has && !text.empty()) {
      PHeapStr s = HeapStrNew(text);
      tree.SetNodeValue(node, &s, kTreeString);
      HeapStrFree(s);
    }
    tree.AddingWithData = false;
  }

  // A run of TreeNode elements into `node` and its later siblings. The document's nesting
  // is bounded by the parser, so the recursion is too.
  void ReadList(platform::TXmlNode element, TKvTreeNode* node) {
    while (Named(element, "TreeNode")) {
      ReadNodeData(element, node);
      platform::TXmlNode rest = element.FirstChild();
      if (Named(rest, "NodeData")) rest = rest.Next();
      if (Named(rest, "TreeNode")) ReadList(rest, tree.AppendChildNode(node));
      element = element.Next();
      if (!Named(element, "TreeNode") || node == tree.Root) return;  // a tree has one root
      node = tree.AppendChildNode(node->Parent);
    }
  }
};

}  // namespace

bool TKvTree::LoadFromXml(std::string_view fileName) {
  // Parsed first: a file that cannot be read leaves the tree as it was.
  platform::TXmlDocument document;
  try {
    document.LoadFromFile(fileName);
  } catch (const std::exception&) {
    ReportError(err::tree::XmlFileError, kTxtNotParsed);
  }
  const platform::TXmlNode root = document.Root();
  if (!root) {
    ReportError(err::tree::XmlFileError, kTxtBadDocument);
    return false;
  }
  FreeChildren(Root);
  FreeValue(Root);
  Current = Root;
  platform::TXmlNode first = root.FirstChild();
  while (first && !Named(first, "TreeNode")) first = first.Next();
  try {
    TXmlReader{*this}.ReadList(first, Root);
  } catch (...) {
    AddingWithData = false;
    ReportError(err::tree::XmlFileError, kTxtBadDocument);
    return false;
  }
  Changed();
  return true;
}

}  // namespace kv
