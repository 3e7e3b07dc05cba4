import corvalen from './index.cjs';

export const { convert, convertStream, convertFile, formats, CorvalenError } = corvalen;
export default corvalen;
