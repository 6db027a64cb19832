#pragma once
// What one steward's sign-in leaves in memory for the rest of the run, dropped in one move when
// they sign out, so that nothing of theirs reaches the next steward's requests or screens.
//
// Cleared today: the held access token (RunSession), the session state of the store's shared
// instance (KZQRule::resetSignedInState) and the home page's chosen functions, statistics and
// answer options (KZQRule::dropHomeState). Run-time state kept for the signed-in steward elsewhere
// (the parked notification) joins here, as a line of its own.
//
// Stored values stay as they are: the caller removes what it means to (the sign-out removes the
// stored token and password and keeps the staff number). Main thread only.
namespace vuvar {

void resetSignedInSession();

} // namespace vuvar
