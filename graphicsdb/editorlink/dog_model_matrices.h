#pragma once
// The matrices of placed models (records 33 behind a model header) as the editor moves,
// turns, scales and mirrors models: the process keeps one array of them, read from a model,
// applied to points and written back; and the erasing of a whole model.
#include <cstdint>
#include <vector>

#include "graphicsdb/format/dog_records.h"

namespace kv {

extern std::vector<TDogModelMatrix> DogKeptMatrices;

// A point through one matrix: shift, then turn and scale about the centre (unless the
// no-rotation flag is set), then the reflection across the mirror line (mirror flag).
void DogMatrixPoint(const TDogModelMatrix& m, double& x, double& y);
// The inverse: reflection, turn back and unscale, shift back.
void DogMatrixPointBack(const TDogModelMatrix& m, double& x, double& y);
// An angle field through one matrix: turned by the angle; under a mirror the reflection
// 2 phi - angle, phi the direction of the mirror line.
double DogMatrixAngle(const TDogModelMatrix& m, double angle);

// Matrix n (from 0) behind the model header at the address; false when the record is no
// header or fewer matrices follow.
bool DogGetModelMatrix(int32_t page, int32_t offset, int32_t n, TDogModelMatrix& out);
bool DogLoadModelMatrices(int32_t page, int32_t offset);
// The element records of the model whose header is at the address through the kept
// matrices, field by field as each record kind holds its geometry.
void DogTransformModel(int32_t page, int32_t offset);
// A matrix record per kept matrix at the segment's end.
void DogWriteModelMatrices();

// The model with that id: its header and end go; its other records go too with
// eraseElements, else they stay as plain elements (bit 0 of their flags cleared).
void DogEraseModel(uint32_t id, bool eraseElements);

// The store erases a whole model through this.
void InstallModelRecords();

}  // namespace kv
