/**
 * Two neighbouring runs of positions in order merged into one, a few at a time: `step` places at
 * most `limit` positions and answers true once `merged` is whole. On equal keys `first`'s (the
 * earlier positions) go first.
 */
function runMerge<K>(
  keyAt: (position: number) => K,
  compare: (a: K, b: K) => number,
  first: Uint32Array,
  second: Uint32Array,
) {
  const merged = new Uint32Array(first.length + second.length)
  let i = 0
  let j = 0
  let k = 0
  // The keys at the head of each run, read again only when that run moves on.
  let firstKey = first.length > 0 ? keyAt(first[0]) : undefined!
  let secondKey = second.length > 0 ? keyAt(second[0]) : undefined!
  return {
    merged,
    step(limit: number): boolean {
      const stop = Math.min(merged.length, k + limit)
      while (k < stop && i < first.length && j < second.length) {
        if (compare(secondKey, firstKey) < 0) {
          merged[k++] = second[j++]
          if (j < second.length) secondKey = keyAt(second[j])
        } else {
          merged[k++] = first[i++]
          if (i < first.length) firstKey = keyAt(first[i])
        }
      }
      if (i === first.length || j === second.length) {
        merged.set(i < first.length ? first.subarray(i) : second.subarray(j), k)
        k = merged.length
      }
      return k === merged.length
    },
  }
}

/**
 * The stable order by `compare` of a list whose keys arrive a batch at a time, worked out as they
 * come so that the list's end leaves little to do: each batch (of at most `runLength` keys) is
 * sorted into a run of positions and merged with the runs before it of no greater length, so that
 * the last key leaves about one pass over the list. `added(count)` says how many keys `keyAt`
 * now answers for; `work(limit)` does the next step (a batch's sort, or at most `limit` positions
 * of a merge) and answers false when nothing is left to do for now; after `finish()` the work
 * left is the last merges, and `order` then gives every position.
 */
export function runningOrder<K>(keyAt: (position: number) => K, compare: (a: K, b: K) => number, runLength = Infinity) {
  let count = 0
  let settled = 0
  let finishing = false
  // Runs of consecutive positions, each in order, the earliest first; longer ones lower down.
  const runs: Uint32Array<ArrayBuffer>[] = []
  let merging: ReturnType<typeof runMerge<K>> | undefined
  const work = (limit: number): boolean => {
    if (merging) {
      if (merging.step(limit)) {
        runs.push(merging.merged)
        merging = undefined
      }
      return true
    }
    const top = runs.length
    // The last run merges with the one before it once it is no shorter, or once every key is in
    // a run and the list is finishing.
    if (top >= 2 && (runs[top - 1].length >= runs[top - 2].length || (finishing && settled === count))) {
      const second = runs.pop()!
      merging = runMerge(keyAt, compare, runs.pop()!, second)
      return true
    }
    if (settled < count) {
      const run = new Uint32Array(Math.min(count - settled, runLength))
      const keys: K[] = []
      for (let i = 0; i < run.length; i++) {
        run[i] = i
        keys.push(keyAt(settled + i))
      }
      run.sort((a, b) => compare(keys[a], keys[b]) || a - b)
      for (let i = 0; i < run.length; i++) run[i] += settled
      settled += run.length
      runs.push(run)
      return true
    }
    return false
  }
  return {
    added(total: number): void {
      count = total
    },
    work,
    finish(): void {
      finishing = true
    },
    get order(): Uint32Array<ArrayBuffer> {
      return runs[0] ?? new Uint32Array(0)
    },
  }
}
