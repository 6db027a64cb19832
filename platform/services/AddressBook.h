#pragma once
// The phone's address book stand-in. The contacts are the file contacts.json in the app data
// directory, an array of people:
//
//     [{"firstName": "小明", "lastName": "王", "phones": ["138-0013-8000", "13900139000"]}]
//
// (every member may be missing; a missing file is an empty address book). The user's answer to
// the app's request for access is an authorisation status that tests (and the host) set: not
// determined (the default: the app must ask), denied or granted. While it is denied the address
// book cannot be opened. Asking while it is not determined records the answer set with
// setAnswerWhenAsked (granted unless set otherwise), as the user's tap on the phone's prompt does.
//
// Thread use: open() and the status on any thread; the answer to a request for access comes on a
// worker thread, as it may on the phone; allPeople() reads the file on whatever thread asks
// (the phone book reads it on a thread of its own).
#include "platform/services/AuthorizationStatus.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

struct AddressBookPerson {
    std::string firstName;
    std::string lastName;
    std::vector<std::string> phones;
};

class AddressBook {
  public:
    static AddressBook& shared();
    // Not determined, granted when asked (test fixtures).
    void reset();

    AuthorizationStatus authorizationStatus() const;
    void setAuthorizationStatus(AuthorizationStatus status);
    // What the user answers when the app asks while the status is not determined.
    void setAnswerWhenAsked(bool grant);

    // An open address book, or null when access is denied (or restricted).
    class Handle;
    std::shared_ptr<Handle> open();
    // How many times the app asked for access (tests).
    int accessRequests() const;

    class Handle {
      public:
        // Asks the user when the status is not determined; the completion runs once, on a worker
        // thread, with whether access is granted.
        void requestAccess(std::function<void(bool granted)> completion);
        // Every person of the file, in its order; none without access. A file that is not such a
        // list reads as none (and a debug-log line names the file, never a contact).
        std::vector<AddressBookPerson> allPeople() const;

      private:
        friend class AddressBook;
        explicit Handle(AddressBook& book) : m_book(book) {}
        AddressBook& m_book;
    };

  private:
    AddressBook() = default;

    mutable std::mutex m_mutex;
    AuthorizationStatus m_status = AuthorizationStatus::notDetermined;
    bool m_answer = true;
    int m_requests = 0;
};

} // namespace platform
