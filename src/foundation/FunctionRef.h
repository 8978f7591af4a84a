#pragma once
// A function pointer that is never null, for the tables of functions (the clip actions'
// factories, the debug tools' builders). It is made from a function or a captureless lambda
// only, never from a pointer, so a table holding one needs no check for a missing function;
// a row that leaves it out does not compile. (A constant expression could not check it
// either: GCC refuses to compare with null the address of a function defined elsewhere when
// UBSan instruments the build.)

#include <type_traits>
#include <utility>

template <class Signature> class CFunctionRef;

template <class R, class... Args> class CFunctionRef<R(Args...)> {
public:
  using Pointer = R (*)(Args...);

  // Implicit, so a table's row names the function as it would name a pointer.
  constexpr CFunctionRef(R (&function)(Args...)) : m_function(&function) {}
  template <class Lambda>
  requires(std::is_class_v<Lambda>&& std::is_convertible_v<Lambda, Pointer>) constexpr CFunctionRef(
      Lambda lambda)
      : m_function(lambda) {}

  R operator()(Args... args) const { return m_function(std::forward<Args>(args)...); }

private:
  Pointer m_function;
};
