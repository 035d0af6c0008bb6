/**
 * Why a failure may pass without a word:
 * - 'cleanup': ending, cancelling or releasing something nobody needs any more; when that fails,
 *   it is gone already or nothing is left to undo.
 * - 'shown elsewhere': the failure reaches the user or the caller by another road (the element's
 *   own state, the job's events, another awaiter of the same promise).
 * - 'optional': work the page does as well without (the portal's profile call, the account's
 *   expiry date, a window button).
 * - 'unreported': the user learns of it only in that nothing changes (the Record control stays
 *   idle, no subtitle file shows); a place to tell them more.
 */
export type IgnoredBecause = 'cleanup' | 'shown elsewhere' | 'optional' | 'unreported'

const kept = <T>(value: T) => value
const nothing = () => undefined

/**
 * The value of `work`, or undefined once it has failed; the failure is handled and goes no
 * further. The only way the page lets a failure go (lint refuses an empty catch): the reason
 * says why at the call. Nothing is logged.
 */
export function ignoreFailure<T>(work: PromiseLike<T> | undefined, _because: IgnoredBecause): Promise<T | undefined> {
  return Promise.resolve(work).then(kept, nothing)
}
