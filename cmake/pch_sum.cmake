# Writes the digest of a precompiled header for the compiler cache (_kv_pch_sum, KvModule.cmake):
#   cmake -DIN=<header>.gch -DOUT=<header>.gch.sum -P pch_sum.cmake
file(SHA256 ${IN} _sum)
file(WRITE ${OUT} "${_sum}\n")
