import type { StreamedBody } from '@/api/providers/playlist'

/** A guide's body as the import reads it: streamed (from the shell's address, or a stream), or text from the hosted proxy. */
export type GuideBody = StreamedBody | { text: string }
