/*
 * Sorts the failure in flight by rethrowing it into a ladder of handlers, where std::bad_alloc
 * must precede its base std::exception.
 */
#include "caught_failure.h"

#include <new>

void PassCaughtFailure(const std::function<void(const Exception& failure)>& receiver)
{
    try {
        throw;
    } catch (const Exception& failure) {
        receiver(failure);
    } catch (const std::bad_alloc&) {
        receiver(EOutOfMemory());
    } catch (const std::exception& failure) {
        receiver(Exception(failure.what()));
    } catch (...) {
        receiver(Exception("Unknown exception"));
    }
}
