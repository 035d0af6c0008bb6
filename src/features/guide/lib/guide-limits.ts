/** How far one guide import may go: well above what real providers send (50–300 MB). */
export interface GuideLimits {
  bytes: number
  programmes: number
  ms: number
}

export const GUIDE_LIMITS: GuideLimits = { bytes: 1024 ** 3, programmes: 20_000_000, ms: 60 * 60_000 }

const count = (value: number) => value.toLocaleString('en-US')

function size(bytes: number): string {
  if (bytes >= 1024 ** 3 && bytes % 1024 ** 3 === 0) return `${count(bytes / 1024 ** 3)} GB`
  if (bytes >= 1024 ** 2 && bytes % 1024 ** 2 === 0) return `${count(bytes / 1024 ** 2)} MB`
  return `${count(bytes)} bytes`
}

/** An import that went past one of its limits; the stored guide stays. */
export class GuideLimitError extends Error {
  constructor(detail: string) {
    super(`The guide was not stored: ${detail}.`)
    this.name = 'GuideLimitError'
  }
}

export const tooLarge = (limits: Pick<GuideLimits, 'bytes'>) =>
  new GuideLimitError(`it is larger than ${size(limits.bytes)}`)

export const tooManyProgrammes = (limits: Pick<GuideLimits, 'programmes'>) =>
  new GuideLimitError(`it has more than ${count(limits.programmes)} programmes`)

const duration = (ms: number) => (ms % 60_000 === 0 ? `${count(ms / 60_000)} minutes` : `${count(ms / 1000)} seconds`)

export const tooSlow = (limits: GuideLimits) =>
  new GuideLimitError(`it took longer than ${duration(limits.ms)} to load`)
