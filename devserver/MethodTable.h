#pragma once
// The service methods the server knows: name -> who may call it and the handler.
#include "devserver/ObjectStore.h"
#include "devserver/Reply.h"
#include "devserver/Store.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

// What a handler gets: the state to read and change, the request params, and the caller.
struct Call {
    Store& store;
    const platform::Json& params; // always an object
    std::int64_t now;             // the server clock, seconds since the epoch
    std::string uid;              // the signed-in steward (methods that need one)
    std::string accessToken;
    std::string host; // "127.0.0.1:PORT", for addresses that point back at this server
    // The object store, to check that an uploaded picture's hash names a stored object.
    const ObjectStore* objects = nullptr;
};

enum class Access {
    Unsigned, // no signature needed (fetching a connect key)
    Signed,   // signed with a connect key
    SignedIn, // signed, and params carry a valid accessToken
};

struct Method {
    Access access = Access::SignedIn;
    std::function<Reply(Call&)> handle;
};

class MethodTable {
  public:
    void add(std::string name, Access access, std::function<Reply(Call&)> handle);
    const Method* find(std::string_view name) const;

  private:
    std::map<std::string, Method, std::less<>> methods_;
};

// The fixture with every "{host}" in its texts replaced by this server's host, so the addresses
// it holds point back here; null when the folder has no such fixture.
platform::Json withHost(const platform::Json* fixture, const std::string& host);

// A whole number given as a number or as its decimal text (at most 18 digits); none for anything
// else, and for a field that is not there.
std::optional<std::int64_t> wholeNumber(const platform::Json& value);
std::optional<std::int64_t> wholeNumber(const platform::Json& params, const char* name);

// The signed-in steward's name; empty for a steward the server does not know.
std::string stewardName(const Call& call);

// Every method the server answers.
MethodTable standardMethods();

// Connect keys and signing in.
void addAccountMethods(MethodTable& table);
// Shared services (object-store tokens ...).
void addBaseMethods(MethodTable& table);
// What the sign-in road asks for: push tags, adverts, the update notice.
void addSignInMethods(MethodTable& table);
// The steward's communities and the choice of the default one.
void addCommunityMethods(MethodTable& table);
// The steward's messages: list, counts, read marks and deletion.
void addMessageMethods(MethodTable& table);
// The steward's own page.
void addMineMethods(MethodTable& table);
// Publishing and listing steward reports, management notices, window posts and live-room news.
void addPublishMethods(MethodTable& table);
// The detail screens: a report's likes and comments, a notice, recruitment sign-ups, public
// enquiries and their replies.
void addDetailMethods(MethodTable& table);
// Residents' complaints and suggestions and their questions to the steward, with the replies.
void addRequestMethods(MethodTable& table);
// Visitors: scanned codes, visit registration and history, visitor authorisations.
void addVisitorMethods(MethodTable& table);
// The home page's data and statistics, the steward and query tabs' functions and the choice of
// home-page functions.
void addHomeMethods(MethodTable& table);

} // namespace devserver
