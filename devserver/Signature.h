#pragma once
// The request signature: the signed fields as "name=value" parts in natural order, joined by "&",
// followed directly by the session secret; the sign is the MD5 of that text in lower-case hex.
#include <map>
#include <string>
#include <string_view>

namespace devserver {

// The joined parts of the signed fields present (appInfo, method, params, session_key, timestamp,
// ver), without the secret.
std::string signingText(const std::map<std::string, std::string>& fields);

std::string signatureFor(const std::map<std::string, std::string>& fields, std::string_view secret);

// Text order in which runs of digits compare by their numeric value ("a2" < "a10").
bool naturalLess(std::string_view a, std::string_view b);

} // namespace devserver
