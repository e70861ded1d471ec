#pragma once
// Makes small Jet 4 files for the tests from the published page layout: 4096-byte pages, the
// definition page 0, the usage maps on page 1, the catalog MSysObjects (table definition on
// page 2, its rows on page 3), then per table its definition page and one data page. Columns
// are short and long integers, doubles or texts (UCS-2, uncompressed); no indexes, no memo
// or OLE values (the catalog's LvProp stays null).
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace kv::test {

class TJetFileBuilder {
 public:
  enum TType : uint8_t { kShort = 0x03, kLong = 0x04, kDouble = 0x07, kText = 0x0A, kOle = 0x0B };
  struct TColumn {
    std::string Name;
    TType Type;
    uint16_t Size = 0;  // texts: bytes (two per character)
  };
  struct TValue {
    bool Null = true;
    int32_t Long = 0;
    double Real = 0;
    std::u16string Text;
    static TValue Of(int32_t v) { TValue x; x.Null = false; x.Long = v; return x; }
    static TValue Of(double v) { TValue x; x.Null = false; x.Real = v; return x; }
    static TValue Of(std::u16string v) { TValue x; x.Null = false; x.Text = std::move(v); return x; }
  };
  struct TTable {
    std::string Name;
    std::vector<TColumn> Columns;
    std::vector<std::vector<TValue>> Rows;
  };

  void Add(TTable t) { tables_.push_back(std::move(t)); }

  std::string Bytes() const {
    const size_t pages = 4 + 2 * tables_.size();
    std::string file(kPage * pages, '\0');
    uint8_t* f = reinterpret_cast<uint8_t*>(file.data());
    // Page 0: the engine's name and version 1 (Jet 4).
    f[0] = 0x00, f[1] = 0x01;
    std::memcpy(f + 4, "Standard Jet DB", 15);
    f[0x14] = 0x01;
    // The 128 bytes from 0x18 are kept under RC4 with a fixed key; zero there (no database
    // key, so no page is masked) is the key stream itself.
    Rc4(f + 0x18, 128);
    // Page 1: one usage map per table (row k maps table k's data page).
    std::vector<std::string> maps;
    TTable catalog{"MSysObjects",
                   {{"Id", kLong}, {"ParentId", kLong}, {"Name", kText, 128}, {"Type", kShort}, {"Flags", kLong},
                    {"LvProp", kOle}},
                   {}};
    catalog.Rows.push_back({TValue::Of(2), TValue::Of(0), TValue::Of(u"MSysObjects"), TValue::Of(1),
                            TValue::Of(static_cast<int32_t>(0x80000002u)), TValue{}});
    for (size_t k = 0; k < tables_.size(); ++k)
      catalog.Rows.push_back({TValue::Of(static_cast<int32_t>(4 + 2 * k)), TValue::Of(0),
                              TValue::Of(Utf16(tables_[k].Name)), TValue::Of(1), TValue::Of(0), TValue{}});
    std::vector<const TTable*> all{&catalog};
    for (const TTable& t : tables_) all.push_back(&t);
    for (size_t k = 0; k < all.size(); ++k) maps.push_back(UsageMap(k == 0 ? 3 : 5 + 2 * (k - 1)));
    DataPage(f + kPage, 0, maps);
    for (size_t k = 0; k < all.size(); ++k) {
      const uint32_t tdef = k == 0 ? 2 : static_cast<uint32_t>(4 + 2 * (k - 1));
      Definition(f + kPage * tdef, *all[k], static_cast<uint32_t>(1u << 8 | k), k == 0);
      std::vector<std::string> rows;
      for (const auto& r : all[k]->Rows) rows.push_back(Row(*all[k], r));
      DataPage(f + kPage * (tdef + 1), tdef, rows);
    }
    return file;
  }

  static std::u16string Utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

 private:
  static constexpr size_t kPage = 4096;

  static void Rc4(uint8_t* data, size_t n) {
    const uint8_t key[4] = {0xC7, 0xDA, 0x39, 0x6B};
    uint8_t s[256];
    for (int i = 0; i < 256; ++i) s[i] = static_cast<uint8_t>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
      j = (j + s[i] + key[i % 4]) & 0xFF;
      std::swap(s[i], s[j]);
    }
    for (size_t k = 0, i = 0, j = 0; k < n; ++k) {
      i = (i + 1) & 0xFF;
      j = (j + s[i]) & 0xFF;
      std::swap(s[i], s[j]);
      data[k] ^= s[(s[i] + s[j]) & 0xFF];
    }
  }
  static void Put16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
  static void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
  static bool Fixed(TType t) { return t != kText && t != kOle; }
  static uint16_t FixedSize(TType t) { return t == kLong ? 4 : t == kShort ? 2 : 8; }

  // Type 0: the start page, then one bit per page from it.
  static std::string UsageMap(uint32_t page) {
    std::string m(64, '\0');
    m[0] = 0;
    m[1 + 4 + static_cast<size_t>(page / 8)] = static_cast<char>(1 << (page % 8));
    return m;
  }

  // Rows from the end of the page down; the offset table after the 14-byte header.
  static void DataPage(uint8_t* p, uint32_t tdef, const std::vector<std::string>& rows) {
    p[0] = 0x01, p[1] = 0x01;
    Put32(p + 4, tdef);
    Put16(p + 12, static_cast<uint16_t>(rows.size()));
    size_t end = kPage;
    for (size_t i = 0; i < rows.size(); ++i) {
      end -= rows[i].size();
      std::memcpy(p + end, rows[i].data(), rows[i].size());
      Put16(p + 14 + 2 * i, static_cast<uint16_t>(end));
    }
    Put16(p + 2, static_cast<uint16_t>(end - 14 - 2 * rows.size()));
  }

  static void Definition(uint8_t* p, const TTable& t, uint32_t usage, bool system) {
    p[0] = 0x02, p[1] = 0x01;
    const uint16_t n = static_cast<uint16_t>(t.Columns.size());
    uint16_t vars = 0;
    for (const TColumn& c : t.Columns) vars += !Fixed(c.Type);
    Put32(p + 16, static_cast<uint32_t>(t.Rows.size()));
    p[40] = system ? 0x53 : 0x4E;
    Put16(p + 41, n);
    Put16(p + 43, vars);
    Put16(p + 45, n);
    Put32(p + 55, usage);
    Put32(p + 59, usage);
    size_t at = 63;
    uint16_t fixedOffset = 0, varIndex = 0;
    for (uint16_t i = 0; i < n; ++i, at += 25) {
      const TColumn& c = t.Columns[i];
      p[at] = c.Type;
      Put16(p + at + 5, i);
      Put16(p + at + 9, i);
      if (c.Type == kText) Put16(p + at + 11, 0x409);
      if (Fixed(c.Type)) {
        p[at + 15] = 0x03;
        Put16(p + at + 21, fixedOffset);
        Put16(p + at + 23, FixedSize(c.Type));
        fixedOffset += FixedSize(c.Type);
      } else {
        p[at + 15] = 0x02;
        Put16(p + at + 7, varIndex++);
        Put16(p + at + 23, c.Size);
      }
    }
    for (const TColumn& c : t.Columns) {
      Put16(p + at, static_cast<uint16_t>(2 * c.Name.size()));
      at += 2;
      for (char ch : c.Name) Put16(p + at, static_cast<uint8_t>(ch)), at += 2;
    }
    Put16(p + at, 0xFFFF);
    at += 2;
    Put32(p + 8, static_cast<uint32_t>(at - 8));
    Put16(p + 2, static_cast<uint16_t>(kPage - at - 8));
  }

  // num_cols, fixed columns, variable columns, eod, their offsets last first, their count,
  // the null mask (1: a value).
  static std::string Row(const TTable& t, const std::vector<TValue>& values) {
    std::string fixed, var, mask((t.Columns.size() + 7) / 8, '\0');
    std::vector<uint16_t> offsets;
    for (const TColumn& c : t.Columns)
      if (Fixed(c.Type)) fixed.append(FixedSize(c.Type), '\0');
    size_t fixedAt = 0;
    for (size_t i = 0; i < t.Columns.size(); ++i) {
      const TColumn& c = t.Columns[i];
      const TValue& v = values[i];
      if (!v.Null) mask[i / 8] = static_cast<char>(mask[i / 8] | (1 << (i % 8)));
      if (Fixed(c.Type)) {
        uint8_t* d = reinterpret_cast<uint8_t*>(fixed.data()) + fixedAt;
        if (c.Type == kLong) Put32(d, static_cast<uint32_t>(v.Long));
        else if (c.Type == kShort) Put16(d, static_cast<uint16_t>(v.Long));
        else std::memcpy(d, &v.Real, 8);
        fixedAt += FixedSize(c.Type);
      } else {
        offsets.push_back(static_cast<uint16_t>(2 + fixed.size() + var.size()));
        for (char16_t ch : v.Text) var.push_back(static_cast<char>(ch & 0xFF)), var.push_back(static_cast<char>(ch >> 8));
      }
    }
    std::string row(2, '\0');
    Put16(reinterpret_cast<uint8_t*>(row.data()), static_cast<uint16_t>(t.Columns.size()));
    row += fixed + var;
    const auto put16 = [&](uint16_t v) { row.push_back(static_cast<char>(v & 0xFF)), row.push_back(static_cast<char>(v >> 8)); };
    put16(static_cast<uint16_t>(row.size()));  // eod
    for (auto it = offsets.rbegin(); it != offsets.rend(); ++it) put16(*it);
    put16(static_cast<uint16_t>(offsets.size()));
    return row + mask;
  }

  std::vector<TTable> tables_;
};

}  // namespace kv::test
