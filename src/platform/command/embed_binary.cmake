# Turns a binary file into a C++ header holding its bytes:
#   cmake -DINPUT=... -DOUTPUT=... -DNAME=... -P embed_binary.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}"
  "// Generated from ${INPUT}; do not edit.\n"
  "#pragma once\n\nnamespace command {\n\n"
  "inline constexpr unsigned char ${NAME}[] = {${bytes}};\n\n"
  "}  // namespace command\n")
