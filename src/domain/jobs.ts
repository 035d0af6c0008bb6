import { z } from 'zod'

export const RecordingSchema = z.object({
  id: z.string(),
  channelName: z.string(),
  channelLogo: z.string().optional(),
  filePath: z.string(),
  startedAt: z.number(),
  status: z.enum(['recording', 'completed', 'stopped', 'error']),
  durationSeconds: z.number().optional(),
  errorMessage: z.string().nullable().optional(),
})
export type Recording = z.output<typeof RecordingSchema>

export const DownloadSchema = z.object({
  id: z.string(),
  title: z.string(),
  poster: z.string().optional(),
  sourceUrl: z.string(),
  filePath: z.string(),
  startedAt: z.number(),
  bytesWritten: z.number(),
  totalBytes: z.number().nullable().optional(),
  status: z.enum(['downloading', 'completed', 'cancelled', 'error']),
  errorMessage: z.string().nullable().optional(),
})
export type Download = z.output<typeof DownloadSchema>
