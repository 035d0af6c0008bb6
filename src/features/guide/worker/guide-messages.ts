import type { GuideBody } from '../lib/guide-body'

/** What the page sends the guide worker, in this order: start, parse, store; discard last of all. */
export type GuideRequest =
  | { kind: 'start'; maxProgrammes: number }
  | { kind: 'parse'; body: GuideBody; maxBytes: number }
  | { kind: 'store'; epgUrl: string }
  | { kind: 'discard' }

/**
 * The worker's answers: parsed once the whole body is read (or failed), then stored (or failed;
 * superseded when an import started later was stored first).
 */
export type GuideReply =
  { kind: 'parsed'; count: number } | { kind: 'stored'; superseded: boolean } | { kind: 'failed'; message: string }
