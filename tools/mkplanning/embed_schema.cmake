# Writes a schema script into a C++ source as one raw string, the text of the function NAME:
#   cmake -DSCHEMA=planning.sql -DNAME=PlanningSchema -DOUT=planning_schema.cpp -P embed_schema.cmake
file(READ ${SCHEMA} _text)
string(FIND "${_text}" ")kvschema\"" _clash)
if(NOT _clash EQUAL -1)
  message(FATAL_ERROR "${SCHEMA} holds the raw string's end mark")
endif()
file(WRITE ${OUT}.new "#include \"tools/mkplanning/planning_schema.h\"\n\nnamespace kv::tools {\n\n"
     "std::string_view ${NAME}() {\n  static const char text[] = R\"kvschema(${_text})kvschema\";\n"
     "  return {text, sizeof text - 1};\n}\n\n}  // namespace kv::tools\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
