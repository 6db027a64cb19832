/*
 * Holds the authorisation state (status, preset answer, request count) under one mutex and reads
 * contacts from the app-data file only on demand. Handles refer to the book and take the same
 * lock. requestAccess settles a not-determined status from the preset answer, then posts the
 * result to the global queue. allPeople checks the status again on each call, then reads and
 * parses the file afresh, so changes to the file show up on the next read.
 */
#include "platform/services/AddressBook.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"

namespace platform {

namespace {

constexpr const char* kContactsFile = "contacts.json";

// A missing or non-string member reads as an empty string.
std::string textOf(const Json& person, const char* key) {
    auto it = person.find(key);
    return it != person.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

AddressBook& AddressBook::shared() {
    // Never destroyed: the book is read on background queues.
    static auto* book = new AddressBook();
    return *book;
}

void AddressBook::reset() {
    std::lock_guard lock(m_mutex);
    m_status = AuthorizationStatus::notDetermined;
    m_answer = true;
    m_requests = 0;
}

AuthorizationStatus AddressBook::authorizationStatus() const {
    std::lock_guard lock(m_mutex);
    return m_status;
}

void AddressBook::setAuthorizationStatus(AuthorizationStatus status) {
    std::lock_guard lock(m_mutex);
    m_status = status;
}

void AddressBook::setAnswerWhenAsked(bool grant) {
    std::lock_guard lock(m_mutex);
    m_answer = grant;
}

int AddressBook::accessRequests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::shared_ptr<AddressBook::Handle> AddressBook::open() {
    const auto status = authorizationStatus();
    // A not-determined status still opens, so the app can ask for access through the handle.
    if (status == AuthorizationStatus::denied || status == AuthorizationStatus::restricted) return nullptr;
    return std::shared_ptr<Handle>(new Handle(*this));
}

void AddressBook::Handle::requestAccess(std::function<void(bool granted)> completion) {
    bool granted = false;
    {
        std::lock_guard lock(m_book.m_mutex);
        // Every call counts, even when the status is already settled and nobody is asked.
        ++m_book.m_requests;
        // Only a not-determined status changes; an earlier grant or denial stands, whatever the
        // preset answer.
        if (m_book.m_status == AuthorizationStatus::notDetermined)
            m_book.m_status = m_book.m_answer ? AuthorizationStatus::authorized : AuthorizationStatus::denied;
        // Decided under the lock and captured by value, so the completion runs outside the lock
        // and sees this call's answer.
        granted = m_book.m_status == AuthorizationStatus::authorized;
    }
    DispatchQueue::global().async([completion = std::move(completion), granted] {
        if (completion) completion(granted);
    });
}

std::vector<AddressBookPerson> AddressBook::Handle::allPeople() const {
    // Checked on every read, because the status may change after the handle was opened.
    if (m_book.authorizationStatus() != AuthorizationStatus::authorized) return {};
    const auto path = appDataDir() / kContactsFile;
    const auto text = readFile(path);
    // A missing or unreadable file is an empty book, with no log line.
    if (!text) return {};
    // Text that does not parse becomes a null Json, which then fails the list check and is logged.
    const Json list = parseJson(*text).value_or(Json());
    if (!list.is_array()) {
        debugLog("address book: " + path.string() + " is not a list of contacts");
        return {};
    }
    std::vector<AddressBookPerson> people;
    for (const auto& entry : list) {
        // Non-object entries and non-string phones are skipped, not treated as errors.
        if (!entry.is_object()) continue;
        AddressBookPerson person{textOf(entry, "firstName"), textOf(entry, "lastName"), {}};
        if (auto phones = entry.find("phones"); phones != entry.end() && phones->is_array())
            for (const auto& phone : *phones)
                if (phone.is_string()) person.phones.push_back(phone.get<std::string>());
        people.push_back(std::move(person));
    }
    return people;
}

} // namespace platform
