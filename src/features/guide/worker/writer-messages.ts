import type { ChunkGroup } from '../lib/schedule-chunker'

/** What the guide worker sends its writer, in this order: writes, then commit; discard last of all. */
export type WriterRequest =
  { kind: 'write'; groups: ChunkGroup[] } | { kind: 'commit'; epgUrl: string } | { kind: 'discard' }

/**
 * The writer's answers: taken for each write once little enough waits to be written, committed
 * (stored false when an import started later was stored first), discarded before it closes, or
 * failed once, when a write or the switch failed.
 */
export type WriterReply =
  | { kind: 'taken' }
  | { kind: 'committed'; stored: boolean }
  | { kind: 'discarded' }
  | { kind: 'failed'; message: string }
