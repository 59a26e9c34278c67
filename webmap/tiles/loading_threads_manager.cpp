/*
 * Holds the download threads of one layer and passes each setting or command on to all of them.
 * Settings are only left as requests, which every thread takes on before its next request. Wake
 * and StopAll each raise the shared generation number, so a thread's report belongs to the refresh
 * that woke it.
 */
#include "webmap/tiles/loading_threads_manager.h"

#include <stdexcept>

#include "webmap/tiles/loading_thread.h"
#include "webmap/tiles/wms_layer.h"

namespace pv {

TLoadingThreadsManager::TLoadingThreadsManager(TpvWMS& layer, int threadCount) : layer_(layer) {
  SetThreadCount(threadCount);
}

TLoadingThreadsManager::~TLoadingThreadsManager() {
  // Every thread is told first, so that they all wind down together.
  for (auto& thread : threads_) thread->Terminate();
  for (auto& thread : threads_) thread->WaitEnded();
  threads_.clear();
}

void TLoadingThreadsManager::SetThreadCount(int n) {
  if (n < 1) throw std::invalid_argument("Число потоков не может быть меньше одного.");
  // Threads are stopped before the list changes, so none keeps working under an old count or
  // index.
  StopAll();
  // Each new thread gets the connect and receive time-outs last set here and, as its index, the
  // list size at that moment.
  while (static_cast<int>(threads_.size()) < n)
    threads_.push_back(std::make_unique<TLoadingThread>(layer_, ThreadCount(), connectTimeoutMs_, receiveTimeoutMs_));
  while (static_cast<int>(threads_.size()) > n) threads_.pop_back();
  // Indices are set again so that they match positions 0..n-1.
  for (int i = 0; i < ThreadCount(); ++i) threads_[static_cast<size_t>(i)]->SetIndex(i);
}

void TLoadingThreadsManager::ResetHeaders() {
  for (auto& thread : threads_) thread->RequestResetHeaders();
}

void TLoadingThreadsManager::CompileScripts() {
  for (auto& thread : threads_) thread->RequestCompile();
}

void TLoadingThreadsManager::SetConnectTimeout(int ms) {
  // Kept so that threads added later start with it.
  connectTimeoutMs_ = ms;
  for (auto& thread : threads_) thread->RequestConnectTimeout(ms);
}

void TLoadingThreadsManager::SetReceiveTimeout(int ms) {
  receiveTimeoutMs_ = ms;
  for (auto& thread : threads_) thread->RequestReceiveTimeout(ms);
}

void TLoadingThreadsManager::ResumeThreads() {
  for (auto& thread : threads_) thread->Resume();
}

void TLoadingThreadsManager::Wake() {
  const std::uint64_t generation = ++generation_;
  layer_.Queue().ResetRotation();
  if (layer_.OnLoadingStarted) layer_.OnLoadingStarted();
  for (auto& thread : threads_) thread->Wake(generation);
}

void TLoadingThreadsManager::SetActive(bool on) {
  for (auto& thread : threads_) thread->SetActive(on);
}

bool TLoadingThreadsManager::AnyActive() const {
  for (const auto& thread : threads_)
    if (thread->Active()) return true;
  return false;
}

void TLoadingThreadsManager::StopAll() {
  // Reports of threads that were working until now no longer count.
  ++generation_;
  for (auto& thread : threads_) thread->Stop();
}

}  // namespace pv
