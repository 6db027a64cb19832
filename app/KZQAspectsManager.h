#pragma once
// A hook for debugging aids, run first at launch. It does nothing; the class exists once.
namespace vuvar {

class KZQAspectsManager {
  public:
    // The single instance, made on first use (safe from any thread).
    static KZQAspectsManager& sharedInstance();
    KZQAspectsManager(const KZQAspectsManager&) = delete;
    KZQAspectsManager& operator=(const KZQAspectsManager&) = delete;

    static void initDebugAspects();

  private:
    KZQAspectsManager() = default;
};

} // namespace vuvar
