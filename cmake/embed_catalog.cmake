# Writes OUTPUT, a C++ source holding the compiled catalog INPUT's bytes as
# builtInCatalog(Language::Polish), so the programs need no file beside them.
# Run by `cmake -P` at build time, after msgfmt.
file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," chars "${bytes}")
string(REGEX REPLACE "(([^,]*,){16})" "\\1\n    " chars "${chars}")
file(WRITE "${OUTPUT}.tmp" "// Made at build time from po/pl.po by cmake/embed_catalog.cmake.
#include \"language/translate.h\"

namespace tarnellcd::language {
namespace {
constexpr char kPolish[${size}] = {
    ${chars}};
} // namespace

std::string_view builtInCatalog(Language language)
{
    return language == Language::Polish ? std::string_view(kPolish, sizeof kPolish)
                                        : std::string_view();
}

} // namespace tarnellcd::language
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
