#pragma once
// Where a dimension's lines and texts go: one layout per dimension record, computed from the
// record's defining values, that the drawers draw and the hit tests pick the text by.
//
// A layout never writes into the record; it says what the drawer writes back (the `Store*`
// values and the rounded text position).
#include <cstdint>
#include <string>

namespace kv {

struct TDogPoint2 {
  double X = 0, Y = 0;
};

// The texts of a dimension (OEM) and their widths.
struct TDogDimensionTexts {
  std::string Main, Upper, Lower, Suffix;
  bool Tolerances = false;
  double MainWidth = 0, TolWidth = 0, SuffixWidth = 0, Width = 0;
};

// Linear dimension (4): points P[1..16] of the drawing, the reading angle and the texts.
struct TDogSizeLLayout {
  double Angle = 0;      // normalised, written back
  double Value = 0;      // the measured value when the record had none
  bool StoreValue = false;
  double Height = 0, TolHeight = 0;
  TDogDimensionTexts Text;
  bool Notch = false;
  int ArrowsIn = 1;
  double L = 5;
  TDogPoint2 P[17];
  TDogPoint2 T;          // the text point
  double Phi = 0;        // reading angle
};
TDogSizeLLayout DogLayoutSizeL(const uint8_t* record, bool notch, bool proportionalArrows);

// Radial dimension (5).
struct TDogSizeRLayout {
  int Kind = 0;
  int ArrowsIn = 1;
  int16_t Shelf = 0;     // raised when the text stands outside
  bool StoreShelf = false;
  double Height = 0, TolHeight = 0;
  TDogDimensionTexts Text;
  TDogPoint2 P[16];
  double Phi = 0;
};
TDogSizeRLayout DogLayoutSizeR(const uint8_t* record, bool proportionalArrows);

// Angular dimension (6).
struct TDogSizeALayout {
  double Radius = 0;     // 10 in place of one below 0.01
  bool StoreRadius = false;
  TDogPoint2 Leader;     // computed when the record had none
  bool StoreLeader = false;
  bool OnLeader = false;
  double Height = 0;
  std::string Text;
  double TextWidth = 0;
  int ArrowsIn = 1;
  double L = 5, G = 0.5, W = 2;
  TDogPoint2 TextStart;
  double Phi = 0;
  TDogPoint2 Middle;     // of the arc, where a leader starts
  double ShelfEnd = 0;   // x of the shelf's end on a leader
};
TDogSizeALayout DogLayoutSizeA(const uint8_t* record, bool proportionalArrows);

// The text box of a dimension record (4, 5 or 6): its corner, width and reading angle, laid
// out as its drawer lays it out; false for another record.
bool SizeLTextBox(const uint8_t* record, double& x, double& y, double& w, double& angle);
bool SizeRTextBox(const uint8_t* record, double& x, double& y, double& w, double& angle);
bool SizeATextBox(const uint8_t* record, double& x, double& y, double& w, double& angle);

}  // namespace kv
