/*
 * Fixed Polish status texts for settings writes, reply checks, display texts and port failures,
 * shared as inline constants.
 */
#pragma once

namespace tarnellcd {

inline constexpr const char* kConfigurationSentStatus = "Wyslano konfiguracje.";
inline constexpr const char* kVerifiedStatus = "OK!";
inline constexpr const char* kVerifyFailedStatus = "Blad weryfikacji";
inline constexpr const char* kTextSentStatus = "Wysłałem tekst";
inline constexpr const char* kWriteFailedStatus = "Błąd zapisu do portu";

} // namespace tarnellcd
