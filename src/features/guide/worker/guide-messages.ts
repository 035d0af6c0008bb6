/** What the page sends the guide worker, in this order: start, body pieces, end, store; discard last of all. */
export type GuideRequest =
  | { kind: 'start'; contentType: string | null; maxProgrammes: number }
  | { kind: 'bytes'; bytes: Uint8Array }
  | { kind: 'text'; text: string }
  | { kind: 'end' }
  | { kind: 'store'; epgUrl: string }
  | { kind: 'discard' }

/**
 * The worker's answers: one ack per body piece once the store has room for more, then parsed (or
 * failed), then stored (or failed; superseded when an import started later was stored first).
 */
export type GuideReply =
  | { kind: 'ack' }
  | { kind: 'parsed'; count: number }
  | { kind: 'stored'; superseded: boolean }
  | { kind: 'failed'; message: string }
