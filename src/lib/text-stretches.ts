/**
 * One text that arrives a stretch at a time, kept as those stretches rather than joined: `slice`
 * cuts from the whole text (positions counted from its very start), and `dropBefore` lets go of
 * the stretches that lie wholly before a position once nothing more is cut there.
 */
export function textStretches() {
  const stretches: string[] = []
  // Where the first stretch held starts in the whole text.
  let first = 0
  return {
    push(text: string): void {
      if (text !== '') stretches.push(text)
    },
    slice(from: number, to: number): string {
      let at = first
      let i = 0
      while (i < stretches.length - 1 && at + stretches[i].length <= from) at += stretches[i++].length
      if (i === stretches.length) return ''
      if (to <= at + stretches[i].length) return stretches[i].slice(from - at, to - at)
      const parts: string[] = []
      for (; i < stretches.length && at < to; at += stretches[i++].length)
        parts.push(stretches[i].slice(Math.max(0, from - at), to - at))
      return parts.join('')
    },
    dropBefore(position: number): void {
      while (stretches.length > 0 && first + stretches[0].length <= position) first += stretches.shift()!.length
    },
  }
}
