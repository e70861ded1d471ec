#pragma once
// Marks a function that a deliverable exports by name; everything else stays hidden.
#define KV_EXPORT extern "C" __attribute__((visibility("default")))
