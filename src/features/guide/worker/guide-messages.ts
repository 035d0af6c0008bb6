/** What the page sends the guide worker, in this order: start, body pieces, end, then store. */
export type GuideRequest =
  | { kind: 'start'; contentType: string | null }
  | { kind: 'bytes'; bytes: Uint8Array }
  | { kind: 'text'; text: string }
  | { kind: 'end' }
  | { kind: 'store'; epgUrl: string }

/** The worker's answers: one ack per body piece once the store has room for more, then parsed (or failed), then stored (or failed). */
export type GuideReply =
  { kind: 'ack' } | { kind: 'parsed'; count: number } | { kind: 'stored' } | { kind: 'failed'; message: string }
