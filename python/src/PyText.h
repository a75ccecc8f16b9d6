// Text conversion between Python objects and the engine's byte strings.
#ifndef ORXLOG_PYTHON_PYTEXT_H
#define ORXLOG_PYTHON_PYTEXT_H

#include <pybind11/pybind11.h>

#include <string>

namespace orx::python {

// A string argument as the engine sees it. Accepts str (UTF-8, undecodable bytes kept through
// surrogateescape), bytes as they are, None as "", and any other object as its str(), the way an
// automation caller's value is coerced to a string.
class TextArg {
 public:
  TextArg() = default;
  explicit TextArg(std::string text) : m_text(std::move(text)) {}
  static TextArg FromPython(pybind11::handle value);
  const char* c_str() const { return m_text.c_str(); }

 private:
  std::string m_text;
};

// An engine text as a new Python str; None for a null pointer.
pybind11::object ToPython(const char* text);

}  // namespace orx::python

namespace pybind11::detail {

template <>
struct type_caster<orx::python::TextArg> {
  PYBIND11_TYPE_CASTER(orx::python::TextArg, const_name("str"));
  bool load(handle src, bool) {
    value = orx::python::TextArg::FromPython(src);
    return true;
  }
};

}  // namespace pybind11::detail

#endif  // ORXLOG_PYTHON_PYTEXT_H
