# Writes the bytes of INPUT as the C++ array VAR into the header OUTPUT.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " body "${body}")
get_filename_component(name ${INPUT} NAME)
file(WRITE ${OUTPUT} "// Made by the build from ${name}.\n#pragma once\n\nnamespace standin {\n\n"
  "inline constexpr unsigned char ${VAR}[] = {\n    ${body}\n};\n\n}  // namespace standin\n")
