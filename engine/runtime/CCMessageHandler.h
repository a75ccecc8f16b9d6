#pragma once

#include "engine/runtime/CCMsgPriorityQueue.h"
#include "engine/runtime/CCThread.h"

class CCModule;
class CCRegionSet;

// A thread with a priority queue of messages: any thread posts, the handler's own thread takes
// the messages one by one and executes them (Run). Stop lets the thread execute everything
// still queued before it ends. Subclasses configure themselves through Init and Reconfigure and
// may replace ProcessNext (the timer does).
//
// Every handler gets an id, the number of handlers created in the process so far; the handler
// registry (CCMsgHandlerMap) finds a live handler by it.
class CCMessageHandler : public CCThread {
 public:
  CCMessageHandler();
  // Stops the thread if still running, then releases every queued message unexecuted.
  ~CCMessageHandler() override;

  // Puts one wake-up marker into the queue, releasing a thread blocked in Get.
  void WakeUp() override;
  // The message loop: ProcessNext while running, then DrainQueue.
  void Run() override;

  // Queues a message for this handler. Thread-safe; allowed before Start and after Stop
  // (messages queued then are executed by the next run of the thread or released, unexecuted,
  // when the handler is deleted). A message with a priority outside 0..3, or a null message,
  // is not queued: false is returned and the message is released (deleted unless held).
  virtual bool Post(CCMessage* message);
  // First configuration from the whole configuration; true in the base.
  virtual bool Init(const CCRegionSet& regions);
  // Called before the owning module goes away (handlers cancel their timers here).
  virtual void Shutdown();
  // One unit of work of the loop; DispatchOne in the base.
  virtual void ProcessNext();
  // Takes one entry from the queue (blocking until there is one) and executes it; a wake-up
  // marker executes nothing. Only the handler's thread calls it, or a test while no thread runs.
  virtual void DispatchOne();
  // Applies a changed configuration; true in the base. initial is true when called as part of
  // the first configuration.
  virtual bool Reconfigure(const CCRegionSet& regions, bool initial);
  // Executes queued entries until the queue is empty.
  virtual void DrainQueue();

  // The module that owns this handler (set by the module's constructor); null before.
  CCModule* GetModule() const { return m_module; }
  void SetModule(CCModule* module) { m_module = module; }
  unsigned GetId() const { return m_id; }
  // The number of queued entries, wake-up markers included. Thread-safe.
  unsigned QueuedCount() const { return m_queue.Count(); }

 protected:
  explicit CCMessageHandler(std::unique_ptr<CCThreadAdapter> adapter);

 private:
  CCMsgPriorityQueue m_queue;
  CCModule* m_module = nullptr;
  unsigned m_id;
};
