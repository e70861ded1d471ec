#pragma once
// The compiled code of a model, kept beside its source as NAME.OBJ3 (the file name upper-cased,
// the folder as it is). A library folder may be written by others, so an existing code file is
// reused only when it is not older than the source and the digest file beside it
// (NAME.OBJ3.sha256: the SHA-256 of the translation input, then that of the code, then, with a
// key, the SHA-256 of the key and both digests) matches the input translated now and the code
// file's bytes. The key is the user's own (kept in the configuration folder): a digest file
// written by someone without it does not make a planted code file run.
#include <string>
#include <string_view>
#include <vector>

namespace kv::cad {

// The code file's name for a source ending in ".s" (any case); empty otherwise.
std::string ModelObjFileName(std::string_view source);
// The digest text kept beside the code file.
std::string ModelObjDigest(const std::vector<std::string>& input, std::string_view code, std::string_view key = {});

// The code file's name after it was reused or written anew from `code` (the translator's
// buffer); empty when the source has no ".s" extension or the file could not be written.
// `reused` tells which.
std::string MakeModelObjFile(std::string_view source, const std::vector<std::string>& input, std::string_view code,
                             bool* reused = nullptr, std::string_view key = {});
// The user's key in `folder` (a path text), made of 32 random bytes when there is none; empty
// when it can be neither read nor made.
std::string ModelObjKey(std::string_view folder);

}  // namespace kv::cad
