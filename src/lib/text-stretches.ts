/**
 * One text that arrives a stretch at a time, kept as those stretches rather than joined: `cut`
 * gives the text from `from` to `to` of the whole (positions counted from its very start). Cuts
 * come in order: the stretches that lie wholly before a cut's end are let go.
 */
export function textStretches() {
  const stretches: string[] = []
  // Where the first stretch held starts in the whole text.
  let first = 0
  const slice = (from: number, to: number): string => {
    let at = first
    let i = 0
    while (i < stretches.length - 1 && at + stretches[i].length <= from) at += stretches[i++].length
    if (i === stretches.length) return ''
    if (to <= at + stretches[i].length) return stretches[i].slice(from - at, to - at)
    const parts: string[] = []
    for (; i < stretches.length && at < to; at += stretches[i++].length)
      parts.push(stretches[i].slice(Math.max(0, from - at), to - at))
    return parts.join('')
  }
  return {
    push(text: string): void {
      if (text !== '') stretches.push(text)
    },
    cut(from: number, to: number): string {
      const text = slice(from, to)
      while (stretches.length > 0 && first + stretches[0].length <= to) first += stretches.shift()!.length
      return text
    },
  }
}
