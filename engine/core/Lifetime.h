// Life tokens behind Ref<T>: an object or component owns a token; handles keep a weak view of it.
#pragma once
#include <memory>

namespace engine {

struct LifeToken {};

class Lifetime {
 public:
  Lifetime() : _token(std::make_shared<LifeToken>()) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  std::weak_ptr<LifeToken> Watch() const { return _token; }
  bool Alive() const { return _token != nullptr; }
  // Every handle that watches this token reads empty from now on.
  void End() { _token.reset(); }

 private:
  std::shared_ptr<LifeToken> _token;
};

}  // namespace engine
