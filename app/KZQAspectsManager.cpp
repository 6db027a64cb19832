/*
 * Returns one function-local static instance, and initDebugAspects has an empty body.
 */
#include "app/KZQAspectsManager.h"

namespace vuvar {

KZQAspectsManager& KZQAspectsManager::sharedInstance() {
    static KZQAspectsManager instance;
    return instance;
}

void KZQAspectsManager::initDebugAspects() {}

} // namespace vuvar
