#pragma once

namespace tarnellcd::language {

enum class Language;

// Which plural form (msgstr[index]) a count takes. The rules are written
// here, one per language, rather than read from the catalog's Plural-Forms
// expression: Polish is nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4
// && (n%100<10 || n%100>=20) ? 1 : 2): "1 znak", "23 znaki", "25 znaków",
// "12 znaków". English: 0 for one, 1 otherwise.
int pluralIndex(Language language, unsigned long n);

} // namespace tarnellcd::language
