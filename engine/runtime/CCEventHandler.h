#pragma once

// An event sink a module may own. It carries no behaviour of its own.
class CCEventHandler {
 public:
  virtual ~CCEventHandler() = default;
};
