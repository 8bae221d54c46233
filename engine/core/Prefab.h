// A template: a name and a factory that fills a fresh object (components, children, values).
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Object;

class Prefab {
 public:
  using Builder = std::function<void(Object&)>;
  Prefab() = default;
  Prefab(std::string name, Builder build)
      : _shared(std::make_shared<Shared>(Shared{std::move(name), std::move(build)})) {}

  explicit operator bool() const { return _shared && _shared->build; }
  const std::string& name() const {
    static const std::string kNone;
    return _shared ? _shared->name : kNone;
  }
  void Build(Object& target) const {
    if (*this) _shared->build(target);
  }
  // Two copies of a Prefab refer to the same template.
  bool operator==(const Prefab& o) const { return _shared == o._shared; }

 private:
  struct Shared {
    std::string name;
    Builder build;
  };
  std::shared_ptr<Shared> _shared;
};

}  // namespace engine
