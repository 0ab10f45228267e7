#pragma once

#include <atomic>
#include <memory>
#include <utility>

// Whether the work should stop. Copies share the answer, so the work hands the token down to the
// code that loops, which asks between its steps; asking is one atomic load. A token nobody made
// never says stop. Job makes them.
class CancelToken
{
public:
    CancelToken() = default;
    bool cancelled() const { return m_flag && m_flag->load(); }

private:
    friend class Job;
    explicit CancelToken(std::shared_ptr<const std::atomic<bool>> flag) : m_flag(std::move(flag)) {}
    std::shared_ptr<const std::atomic<bool>> m_flag;
};
