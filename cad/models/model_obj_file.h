#pragma once
// The compiled code of a model, kept beside its source as NAME.OBJ3 (the file name upper-cased,
// the folder as it is). A library folder may be written by others, so an existing code file is
// reused only when it is not older than the source and the digest file beside it
// (NAME.OBJ3.sha256: the SHA-256 of the translation input, then that of the code) matches both
// the input translated now and the code file's bytes.
#include <string>
#include <string_view>
#include <vector>

namespace kv::cad {

// The code file's name for a source ending in ".s" (any case); empty otherwise.
std::string ModelObjFileName(std::string_view source);
// The digest text kept beside the code file.
std::string ModelObjDigest(const std::vector<std::string>& input, std::string_view code);

// The code file's name after it was reused or written anew from `code` (the translator's
// buffer); empty when the source has no ".s" extension or the file could not be written.
// `reused` tells which.
std::string MakeModelObjFile(std::string_view source, const std::vector<std::string>& input, std::string_view code,
                             bool* reused = nullptr);

}  // namespace kv::cad
