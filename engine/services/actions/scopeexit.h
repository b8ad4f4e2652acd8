#pragma once
// Puts back what one run of an action set for itself (a temporary target, link or copy count)
// on the way out, also when the run fails.

#include <utility>

template <typename F> class TScopeExit
{
public:
    explicit TScopeExit(F Fn) : FFn(std::move(Fn)) {}
    ~TScopeExit() { FFn(); }
    TScopeExit(const TScopeExit &) = delete;
    TScopeExit &operator=(const TScopeExit &) = delete;

private:
    F FFn;
};
