import { z } from 'zod'
import { maskCredentialsInText } from '@/lib/mask-credentials'
import { invokeChecked, listenChecked } from './checked'

/** What a recording starts with: the HLS playlist to record and the file to write. */
interface StartRecordingArgs {
  url: string
  outputPath: string
}

/** What a download starts with: the resource to fetch and the file to write. */
type StartDownloadArgs = StartRecordingArgs

// Shown on the jobs' rows and kept with them: the host masks its own job's address, the page
// adds the secrets of every saved source.
const FinishedError = z
  .string()
  .nullable()
  .transform((error) => error && maskCredentialsInText(error))

const RecordingProgressEventSchema = z.object({
  recordingId: z.string(),
  segmentCount: z.number(),
  bytesWritten: z.number(),
})
type RecordingProgressEvent = z.output<typeof RecordingProgressEventSchema>

const RecordingFinishedEventSchema = z.object({
  recordingId: z.string(),
  status: z.enum(['completed', 'stopped', 'error']),
  error: FinishedError,
})
type RecordingFinishedEvent = z.output<typeof RecordingFinishedEventSchema>

const DownloadProgressEventSchema = z.object({
  downloadId: z.string(),
  bytesWritten: z.number(),
  totalBytes: z.number().nullable(),
})
type DownloadProgressEvent = z.output<typeof DownloadProgressEventSchema>

const DownloadFinishedEventSchema = z.object({
  downloadId: z.string(),
  status: z.enum(['completed', 'cancelled', 'error']),
  error: FinishedError,
})
type DownloadFinishedEvent = z.output<typeof DownloadFinishedEventSchema>

interface JobNames<Progress, Finished> {
  directory: string
  start: string
  /** Stops a recording or cancels a download. */
  end: string
  remove: string
  running: string
  idKey: string
  progress: readonly [event: string, payload: z.ZodType<Progress>]
  finished: readonly [event: string, payload: z.ZodType<Finished>]
}

/** The host's commands and events of one kind of job, typed and with checked answers. */
function jobHost<Args, Progress, Finished>(names: JobNames<Progress, Finished>) {
  return {
    /** The folder the job's files go to, made when missing. */
    directory: () => invokeChecked(names.directory, {}, z.string()),
    /** Starts a job and resolves to its id. */
    start: (args: Args) => invokeChecked(names.start, { args }, z.string()),
    end: (id: string) => invokeChecked(names.end, { [names.idKey]: id }, z.null()),
    /** Deletes one of the job's files by its full path. */
    remove: (filePath: string) => invokeChecked(names.remove, { filePath }, z.null()),
    /** The ids of the jobs the host still runs, started by this page or by one before a reload. */
    running: () => invokeChecked(names.running, {}, z.array(z.string())),
    onProgress: (handler: (event: Progress) => void) => listenChecked(...names.progress, handler),
    onFinished: (handler: (event: Finished) => void) => listenChecked(...names.finished, handler),
  }
}

export const recordingHost = jobHost<StartRecordingArgs, RecordingProgressEvent, RecordingFinishedEvent>({
  directory: 'recordings_directory',
  start: 'start_recording',
  end: 'stop_recording',
  remove: 'delete_recording',
  running: 'running_recordings',
  idKey: 'recordingId',
  progress: ['recording-progress', RecordingProgressEventSchema],
  finished: ['recording-finished', RecordingFinishedEventSchema],
})

export const downloadHost = jobHost<StartDownloadArgs, DownloadProgressEvent, DownloadFinishedEvent>({
  directory: 'downloads_directory',
  start: 'start_download',
  end: 'cancel_download',
  remove: 'delete_download',
  running: 'running_downloads',
  idKey: 'downloadId',
  progress: ['download-progress', DownloadProgressEventSchema],
  finished: ['download-finished', DownloadFinishedEventSchema],
})
