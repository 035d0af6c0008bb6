/** Provider requests a catalogue load keeps in flight at most. */
export const CATEGORY_FETCH_CONCURRENCY = 12

/**
 * fn(index) for index 0 … count-1 with at most `limit` calls in flight. Once a call returns
 * false or fails, no further index is claimed (calls in flight finish); a failure is passed on.
 */
export async function runWithConcurrency(
  count: number,
  limit: number,
  fn: (index: number) => Promise<boolean | void>,
): Promise<void> {
  let next = 0
  let stopped = false
  async function worker(): Promise<void> {
    while (!stopped && next < count) {
      const index = next++
      try {
        if ((await fn(index)) === false) stopped = true
      } catch (failure) {
        stopped = true
        throw failure
      }
    }
  }
  const workers = Array.from({ length: Math.min(Math.max(limit, 1), count) }, worker)
  await Promise.all(workers)
}

/** fn over every item with at most `limit` calls in flight; results in input order. */
export async function mapWithConcurrency<T, R>(
  items: readonly T[],
  limit: number,
  fn: (item: T, index: number) => Promise<R>,
): Promise<R[]> {
  const results = new Array<R>(items.length)
  await runWithConcurrency(items.length, limit, async (index) => {
    results[index] = await fn(items[index], index)
  })
  return results
}
