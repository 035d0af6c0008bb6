import type { BodyAddress } from '@/api/providers/http'

/** What the guide worker sends its body reader: read once, consumed as it parses, cancel to end. */
export type BodyRequest =
  { kind: 'read'; address: BodyAddress } | { kind: 'consumed'; bytes: number } | { kind: 'cancel' }

/**
 * The body reader's answers: the body's pieces in order, then its end, or a failure; or, once
 * cancelled, that the transfer is ended. The last answer is sent as the reader's worker closes.
 */
export type BodyReply =
  { kind: 'piece'; bytes: Uint8Array } | { kind: 'end' } | { kind: 'failed'; message: string } | { kind: 'cancelled' }
